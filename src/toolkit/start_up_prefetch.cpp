#include "toolkit/start_up_prefetch.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QtEndian>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#ifdef ORVINDA_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace toolkit {

struct StartUpPrefetch::State {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool fonts_loaded = false;
    std::optional<QStringList> paths;  // set by decode_icons()
    bool decoded = false;
    // The images to make each named file's icon from; a file missing here is left to QIcon.
    std::map<QString, QList<QImage>> images;
};

namespace {

// The prefetch icon() asks, when one runs.
std::mutex current_mutex;
std::shared_ptr<StartUpPrefetch::State> current;

// The colour depth an ICO entry had in the file (the reader converts every entry to 32 bits).
int original_ico_depth(const QImage& image)
{
    const QString depth = image.text(QStringLiteral("_q_icoOrigDepth"));
    return depth.isEmpty() ? 32 : depth.toInt();
}

// Entry `index` of the ICO file `file` when it is stored as PNG data, decoded as the ICO plugin
// decodes it, or nothing when the entry is a bitmap or the directory does not describe it. The
// plugin hands PNG data to QImage::fromData(data, "png"), which asks every image plugin whether it
// reads PNG, loading them all (the SVG one with Qt SVG, the JPEG one with libjpeg); the PNG handler
// named directly gives the same image without them.
std::optional<QImage> ico_png_entry(const QByteArray& file, int index)
{
    constexpr qsizetype kDirectorySize = 6, kEntrySize = 16;
    constexpr char kPngMagic[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    const qsizetype at = kDirectorySize + qsizetype{index} * kEntrySize;
    if (file.size() < at + kEntrySize)
        return std::nullopt;
    const auto* entry = reinterpret_cast<const uchar*>(file.constData() + at);
    const auto bit_count = qFromLittleEndian<quint16>(entry + 6);
    const auto size = qFromLittleEndian<quint32>(entry + 8);
    const auto offset = qFromLittleEndian<quint32>(entry + 12);
    if (offset > file.size() || file.size() - offset < qsizetype{sizeof kPngMagic}
        || std::memcmp(file.constData() + offset, kPngMagic, sizeof kPngMagic) != 0)
        return std::nullopt;
    QByteArray data = file.mid(offset, size);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    image.setText(QStringLiteral("_q_icoOrigDepth"), QString::number(bit_count));
    return image;
}

// The images QIcon(path) would keep of the file, in its order: of an ICO file one per size, the
// deepest of the file's entries of that size (the first of equal depth); of other formats the
// file's only image. Empty, leaving the file to QIcon, when any of its images cannot be read, or
// when it holds several images of another format (QIcon keeps those as entries of equal size,
// which images added one by one would replace). The format is taken from the file's name, as
// QIcon takes it, but without asking every image plugin first.
QList<QImage> icon_images(const QString& path)
{
    // The file is read once: the reader (bitmap entries, other formats) and the PNG entries take
    // their bytes from the same copy.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QBuffer buffer;
    buffer.setData(f.readAll());
    buffer.open(QIODevice::ReadOnly);
    const QByteArray& file = buffer.data();
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const bool ico = format == "ico";
    QList<QImage> images;
    for (int index = 0;; ++index) {
        const std::optional<QImage> png = ico ? ico_png_entry(file, index) : std::nullopt;
        const QImage image = png ? *png : reader.read();
        if (image.isNull())
            return {};
        const auto same_size = std::find_if(images.begin(), images.end(), [&](const QImage& kept) {
            return kept.size() == image.size();
        });
        if (!ico && !images.isEmpty())
            return {};
        if (same_size == images.end())
            images.append(image);
        else if (original_ico_depth(image) > original_ico_depth(*same_size))
            *same_size = image;
        if (!reader.jumpToNextImage())
            break;
    }
    return images;
}

void run(const std::stop_token& stop, const std::shared_ptr<StartUpPrefetch::State>& state)
{
#ifdef ORVINDA_HAS_FONTCONFIG
    // Loads the configuration the font database would load on its first use; fontconfig keeps it
    // as the current one. The GUI thread waits for it before it uses fonts.
    FcInit();
#endif
    QStringList paths;
    {
        std::unique_lock lock(state->mutex);
        state->fonts_loaded = true;
        state->changed.notify_all();
        if (!state->changed.wait(lock, stop, [&] { return state->paths.has_value(); })) {
            // Stopped before any file was named: nothing is decoded, and nobody waits.
            state->decoded = true;
            state->changed.notify_all();
            return;
        }
        paths = *state->paths;
    }
    std::map<QString, QList<QImage>> decoded;
    for (const QString& path : paths) {
        QList<QImage> images = icon_images(path);
        if (!images.isEmpty())
            decoded.emplace(path, std::move(images));
    }
    const std::scoped_lock lock(state->mutex);
    state->images = std::move(decoded);
    state->decoded = true;
    state->changed.notify_all();
}

}  // namespace

StartUpPrefetch::StartUpPrefetch() : _state(std::make_shared<State>())
{
#ifdef _WIN32
    // Windows has no font configuration to load, and there the end of a thread that had loaded
    // Qt's image plugins crashed now and then in Qt's thread-local clean-up (mingw-w64): the GUI
    // thread decodes the icons itself, as without a prefetch.
    _state->fonts_loaded = true;
    return;
#endif
    try {
        _thread = std::jthread([state = _state](const std::stop_token& stop) { run(stop, state); });
    } catch (const std::system_error&) {
        // No thread to be had: the GUI thread does all the work itself, as without a prefetch.
        _state->fonts_loaded = true;
        return;
    }
    const std::scoped_lock lock(current_mutex);
    current = _state;
}

StartUpPrefetch::~StartUpPrefetch()
{
    {
        const std::scoped_lock lock(current_mutex);
        if (current == _state)
            current.reset();
    }
    if (_thread.joinable()) {
        _thread.request_stop();
        _thread.join();
    }
}

void StartUpPrefetch::wait_for_font_configuration()
{
    std::unique_lock lock(_state->mutex);
    _state->changed.wait(lock, [&] { return _state->fonts_loaded; });
}

void StartUpPrefetch::decode_icons(const QStringList& paths)
{
    const std::scoped_lock lock(_state->mutex);
    if (_state->paths)
        return;
    _state->paths = paths;
    _state->changed.notify_all();
}

QIcon icon(const QString& path)
{
    std::shared_ptr<StartUpPrefetch::State> state;
    {
        const std::scoped_lock lock(current_mutex);
        state = current;
    }
    if (!state)
        return QIcon(path);
    QList<QImage> images;
    {
        std::unique_lock lock(state->mutex);
        if (!state->paths || !state->paths->contains(path))
            return QIcon(path);
        state->changed.wait(lock, [&] { return state->decoded; });
        const auto found = state->images.find(path);
        if (found == state->images.end())
            return QIcon(path);
        images = found->second;
    }
    QIcon icon;
    for (const QImage& image : images) {
        QPixmap pixmap = QPixmap::fromImage(image);
        // As QIcon does for a file: a pixmap read from a file is used at a ratio of 1.
        pixmap.setDevicePixelRatio(1);
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace toolkit
