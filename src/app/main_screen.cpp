#include "app/main_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/constants.h"
#include "app/datagrid_main_row.h"
#include "app/draw_grid_data.h"
#include "app/fetch_data_from_web.h"
#include "datagrid/datagrid.h"
#include "draws/data_file.h"
#include "draws/stdout_line.h"
#include "draws/whole_number.h"
#include "my_dialogs/yes_no_box.h"
#include "toolkit/layout_share.h"
#include "toolkit/text_field.h"

namespace {

using toolkit::add_share;
using toolkit::add_share_gap;

QLabel* make_label(const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

toolkit::TextField* make_field(const QString& id)
{
    auto* field = new toolkit::TextField;
    field->setObjectName(id);
    return field;
}

QString times_label(qint64 times)
{
    return QStringLiteral("'第 %1 回'").arg(times);
}

constexpr qint64 kMaxTimes = 4294967295;

}  // namespace

MainScreen::MainScreen(SharedVars& shared_vars, const QString& name, QWidget* parent)
    : toolkit::Screen(name, parent)
    , _shared_vars(shared_vars)
    , _results_url(fetch_data_from_web::results_page_url())
{
    DataGridMainRow::register_row_class();

    // 1. The widget tree.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(40, 20, 40, 10);
    root->setSpacing(0);

    auto* times_line = new QHBoxLayout;
    auto* times_row = new QWidget;
    times_row->setFixedHeight(48);
    auto* times_box = new QHBoxLayout(times_row);
    times_box->setContentsMargins(0, 8, 0, 8);
    times_box->setSpacing(4);
    add_share(times_box, make_label(QStringLiteral("第"), Qt::AlignRight), 0.15);
    add_share(times_box, make_field(QStringLiteral("text_times")), 0.7);
    add_share(times_box, make_label(QStringLiteral("回"), Qt::AlignLeft), 0.15);
    times_line->setContentsMargins(0, 0, 0, 0);
    add_share(times_line, times_row, 0.2);
    add_share_gap(times_line, 0.8);
    root->addLayout(times_line);

    auto* numbers_row = new QWidget;
    numbers_row->setFixedHeight(48);
    auto* numbers_box = new QHBoxLayout(numbers_row);
    numbers_box->setContentsMargins(0, 8, 0, 8);
    numbers_box->setSpacing(2);
    const struct {
        const char* label;
        double label_share;
        const char* id;
    } numbers[] = {
        {"1:", 0.035, "text_1st_num"},   {"2:", 0.035, "text_2nd_num"},
        {"3:", 0.035, "text_3rd_num"},   {"4:", 0.035, "text_4th_num"},
        {"5:", 0.035, "text_5th_num"},   {"6:", 0.035, "text_6th_num"},
        {"B:", 0.035, "text_bonus_num"}, {"セット球:", 0.115, "text_ball_set"},
    };
    for (const auto& n : numbers) {
        add_share(numbers_box, make_label(QString::fromUtf8(n.label), Qt::AlignRight),
                  n.label_share);
        add_share(numbers_box, make_field(QString::fromLatin1(n.id)), 0.08);
    }
    root->addWidget(numbers_row);

    auto* buttons_row = new QWidget;
    buttons_row->setFixedHeight(80);
    auto* buttons_line = new QHBoxLayout(buttons_row);
    buttons_line->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QWidget;
    auto* buttons_box = new QHBoxLayout(buttons);
    buttons_box->setContentsMargins(0, 20, 0, 20);
    buttons_box->setSpacing(16);
    auto* button_fetch = new QPushButton(QStringLiteral("データを取得"));
    button_fetch->setObjectName(QStringLiteral("button_fetch"));
    auto* button_modify = new QPushButton(QStringLiteral("追加・更新"));
    button_modify->setObjectName(QStringLiteral("button_modify"));
    auto* button_delete = new QPushButton(QStringLiteral("削除"));
    button_delete->setObjectName(QStringLiteral("button_delete"));
    button_delete->setEnabled(false);
    for (QPushButton* b : {button_fetch, button_modify, button_delete}) {
        b->setAutoDefault(false);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        add_share(buttons_box, b, 1.0 / 3);
    }
    add_share_gap(buttons_line, 0.15);
    add_share(buttons_line, buttons, 0.7);
    add_share_gap(buttons_line, 0.15);
    root->addWidget(buttons_row);

    auto* grid = new DataGrid;
    grid->setObjectName(QStringLiteral("datagrid"));
    grid->set_viewclass(QString::fromLatin1(DataGridMainRow::class_name));
    root->addWidget(grid, 1);

    auto* status = new QLabel(QStringLiteral("メニューを選択してください。"));
    status->setObjectName(QStringLiteral("label_status"));
    status->setFixedHeight(60);
    status->setWordWrap(true);
    status->setAlignment(Qt::AlignCenter);
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    root->addWidget(status);

    // 2. and 3. State and widget references.
    _selected_times = -1;
    _setup_widget_references();

    // The buttons: fetch and add/update act on release, delete on press.
    connect(button_fetch, &QPushButton::clicked, this, &MainScreen::on_fetch_button_click);
    connect(button_modify, &QPushButton::clicked, this, &MainScreen::on_modify_button_click);
    connect(_button_delete, &QPushButton::pressed, this, &MainScreen::on_delete_button_click);
    for (toolkit::TextField* field : _entry_fields()) {
        connect(field, &toolkit::TextField::validate, this,
                [this, field] { on_text_validate(field); });
    }

    // 4. and 5. The grid's header and its selection report.
    _datagrid->set_header_item(new DataGridMainHeader);
    connect(_datagrid, &DataGrid::selected_row_changed, this,
            [this](RowItem* row) { _on_select_change(_datagrid, row); });

    // 6. The draw table.
    _read_parquet();
}

MainScreen::~MainScreen()
{
    for (auto& [id, worker] : _workers) {
        if (worker.joinable())
            worker.join();
    }
}

void MainScreen::_setup_widget_references()
{
    auto field = [this](const char* id) {
        return findChild<toolkit::TextField*>(QString::fromLatin1(id));
    };
    _label_status = findChild<QLabel*>(QStringLiteral("label_status"));
    _text_times = field("text_times");
    _text_1st_num = field("text_1st_num");
    _text_2nd_num = field("text_2nd_num");
    _text_3rd_num = field("text_3rd_num");
    _text_4th_num = field("text_4th_num");
    _text_5th_num = field("text_5th_num");
    _text_6th_num = field("text_6th_num");
    _text_bonus_num = field("text_bonus_num");
    _text_ball_set = field("text_ball_set");
    _button_delete = findChild<QPushButton*>(QStringLiteral("button_delete"));
    _datagrid = findChild<DataGrid*>(QStringLiteral("datagrid"));
}

std::array<toolkit::TextField*, 9> MainScreen::_entry_fields() const
{
    return {_text_times,   _text_1st_num, _text_2nd_num,   _text_3rd_num, _text_4th_num,
            _text_5th_num, _text_6th_num, _text_bonus_num, _text_ball_set};
}

void MainScreen::_read_parquet()
{
    const QString path = QString::fromUtf8(constants::PARQUET_PATH);
    const std::expected<DrawTablePtr, Error> loaded = data_file::load(path);
    if (loaded) {
        _shared_vars.df = *loaded;
        _display_status(QStringLiteral("Parquet ファイルを読み込みました。"));
        return;
    }
    _shared_vars.df = DrawTable::without_columns();
    if (loaded.error().kind == ErrorKind::MissingFile) {
        _display_status(QStringLiteral("'%1' が見つかりません。").arg(path));
        return;
    }
    // The status line names the file; the console gets the reason.
    print_stdout_line(loaded.error().detail);
    _display_status(QStringLiteral("'%1' の読み込みに失敗しました。").arg(path));
}

void MainScreen::on_pre_enter()
{
    _display_data();
    _text_times->setFocus();
    _text_times->selectAll();
}

void MainScreen::_display_data()
{
    const DrawTablePtr table = _shared_vars.df;
    if (table->empty()) {
        _datagrid->set_data(QList<QVariantMap>{});
        return;
    }
    _datagrid->set_data(std::make_shared<const DrawGridData>(table));
    _datagrid->scroll_to_bottom();
}

void MainScreen::_display_status(const QString& message)
{
    if (_label_status)
        _label_status->setText(message);
}

void MainScreen::_on_select_change(DataGrid*, RowItem* row)
{
    if (!row || row->is_dummy()) {
        _clear_selection();
        _display_status(QString());
        return;
    }
    const QVariant times = row->property("times");
    _selected_times = times.toLongLong();
    _text_times->setText(QString::number(_selected_times));
    _text_ball_set->setText(row->property("ball_set").toString());
    const std::pair<toolkit::TextField*, const char*> numbers[] = {
        {_text_1st_num, "first_num"},   {_text_2nd_num, "second_num"}, {_text_3rd_num, "third_num"},
        {_text_4th_num, "fourth_num"},  {_text_5th_num, "fifth_num"},  {_text_6th_num, "sixth_num"},
        {_text_bonus_num, "bonus_num"},
    };
    for (const auto& [field, key] : numbers)
        field->setText(number_text(row->property(key).toInt()));
    _button_delete->setEnabled(true);
    _display_status(
        QStringLiteral("%1 のデータが選択されました。").arg(times_label(_selected_times)));
}

void MainScreen::on_text_validate(toolkit::TextField* field)
{
    const auto order = _entry_fields();
    if (field == _text_ball_set) {
        field->setText(field->text().toUpper());
        on_modify_button_click();
        return;
    }
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        if (order[i] == field) {
            order[i + 1]->setFocus();
            order[i + 1]->selectAll();
            return;
        }
    }
}

bool MainScreen::_validate_times(const QString& text) const
{
    return parse_whole_number_in(text, 0, kMaxTimes).has_value();
}

bool MainScreen::_validate_number(const QString& text) const
{
    return parse_whole_number_in(text, 1, 43).has_value();
}

bool MainScreen::_validate_ball_set(const QString& text) const
{
    const QList<uint> code_points = text.toUcs4();
    if (code_points.size() != 1)
        return false;
    const QString upper = text.toUpper();
    return upper.size() == 1 && upper.at(0) >= u'A' && upper.at(0) <= u'J';
}

std::optional<MainScreen::InvalidField> MainScreen::_first_invalid_field() const
{
    if (!_validate_times(_text_times->text()))
        return InvalidField{_text_times, QStringLiteral("'抽選回' ")};
    const std::pair<toolkit::TextField*, const char*> numbers[] = {
        {_text_1st_num, "1"}, {_text_2nd_num, "2"}, {_text_3rd_num, "3"},   {_text_4th_num, "4"},
        {_text_5th_num, "5"}, {_text_6th_num, "6"}, {_text_bonus_num, "B"},
    };
    for (const auto& [field, label] : numbers) {
        if (!_validate_number(field->text()))
            return InvalidField{field, QStringLiteral("'%1' の番号").arg(QLatin1String(label))};
    }
    if (!_validate_ball_set(_text_ball_set->text()))
        return InvalidField{_text_ball_set, QStringLiteral("'セット球' ")};
    return std::nullopt;
}

bool MainScreen::_validate_values()
{
    const std::optional<InvalidField> invalid = _first_invalid_field();
    if (!invalid)
        return true;
    // Only the first invalid field is reported, and the cursor goes there to correct it.
    _display_status(QStringLiteral("%1が正しくありません。").arg(invalid->name));
    invalid->field->setFocus();
    invalid->field->selectAll();
    return false;
}

void MainScreen::on_modify_button_click()
{
    if (!_validate_values())
        return;
    auto number = [](toolkit::TextField* field) {
        return quint8(*parse_whole_number(field->text()));
    };
    const DrawRecord record{quint32(*parse_whole_number(_text_times->text())),
                            number(_text_1st_num),
                            number(_text_2nd_num),
                            number(_text_3rd_num),
                            number(_text_4th_num),
                            number(_text_5th_num),
                            number(_text_6th_num),
                            number(_text_bonus_num),
                            _text_ball_set->text().toUpper()};
    if (!_shared_vars.df->has_times(record.times)) {
        _append_record(record);
        _display_status(
            QStringLiteral("%1 のデータを追加しました。").arg(times_label(record.times)));
    } else {
        _shared_vars.df = _shared_vars.df->replaced(record);
        _display_data();
        _display_status(
            QStringLiteral("%1 のデータを更新しました。").arg(times_label(record.times)));
    }
    _clear_selection();
}

void MainScreen::_append_record(const DrawRecord& record)
{
    _shared_vars.df = _shared_vars.df->appended(record);
    _display_data();
}

void MainScreen::_clear_selection()
{
    _selected_times = -1;
    _button_delete->setEnabled(false);
    _clear_input_text();
}

void MainScreen::_clear_input_text()
{
    for (toolkit::TextField* field : _entry_fields()) {
        field->clear();
    }
    _text_times->setFocus();
}

void MainScreen::on_delete_button_click()
{
    const QString message =
        QStringLiteral("%1 のデータを削除しますか？").arg(times_label(_selected_times));
    QPointer<MainScreen> self(this);
    auto* box = new my_dialogs::YesNoBox(
        message,
        [self] {
            if (self)
                self->delete_record(self->_selected_times);
        },
        {}, toolkit::SizeHint{0.5, 0.4});
    box->show();
}

void MainScreen::delete_record(qint64 times)
{
    _shared_vars.df = _shared_vars.df->deleted(quint32(times));
    _display_data();
    _clear_selection();
    _display_status(QStringLiteral("%1 のデータを削除しました。").arg(times_label(times)));
}

void MainScreen::on_fetch_button_click()
{
    _display_status(QStringLiteral("ウェブサイトからデータを取得しています..."));
    // The row count is noted on this thread, where the table changes, just before the download.
    const qsizetype row_count = _shared_vars.df->row_count();
    const int id = _next_worker_id++;
    _workers.emplace(id, std::thread(&MainScreen::_sub_thread, this, id, row_count, _results_url));
}

void MainScreen::_sub_thread(int worker_id, qsizetype row_count, QString url)
{
    FetchResult fetched = fetch_data_from_web::fetch_data_from_web(url);
    // The merge and the widgets belong to the GUI thread: hand the result over. If the screen is
    // gone by then, Qt drops the call.
    QMetaObject::invokeMethod(
        this,
        [this, worker_id, row_count, fetched = std::move(fetched)] {
            _finish_fetch(worker_id, row_count, fetched);
        },
        Qt::QueuedConnection);
}

void MainScreen::_finish_fetch(int worker_id, qsizetype row_count, const FetchResult& fetched)
{
    if (auto it = _workers.find(worker_id); it != _workers.end()) {
        it->second.join();  // the worker's last step was handing over; it ends at once
        _workers.erase(it);
    }
    if (!fetched) {
        _display_status(QStringLiteral("ウェブサイトからデータを取得できませんでした。"));
        return;
    }
    _shared_vars.df = _shared_vars.df->merged(*fetched);
    _display_data();
    _display_status(QStringLiteral("ウェブサイトから %1 件のデータを取得しました。")
                        .arg(_shared_vars.df->row_count() - row_count));
}
