#include "app/screens/wheel/wheel_screen.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

#include "app/screens/cell_format.h"
#include "app/screens/screen_parts.h"
#include "app/screens/wheel/datagrid_wheel_row.h"
#include "datagrid/datagrid.h"
#include "draws/atomic_file.h"
#include "draws/number_analysis.h"
#include "draws/ticket.h"
#include "my_dialogs/file_selection_dialog.h"
#include "toolkit/accessibility.h"
#include "toolkit/layout_share.h"
#include "toolkit/spinner.h"
#include "toolkit/status_line.h"
#include "toolkit/text_field.h"
#include "wheels/known_wheel_sizes.h"
#include "wheels/ticket_text.h"

const QString WheelScreen::kNote = QStringLiteral(
    "組み合わせは、どの抽選で当たりが出るかを変えるだけです。買った金額に対して戻ってくる当選金の"
    "期待値は、どの買い方でも変わりません。");

namespace {

constexpr int kButtonHeight = 34;
// The largest file of tickets read: some 50,000 tickets.
constexpr qint64 kMaxTicketFileBytes = 1 << 20;

const struct {
    const char* text;
    int seconds;
} kBudgets[] = {
    {"2 秒", WheelScreen::kDefaultBudgetSeconds},
    {"10 秒", 10},
    {"60 秒", 60},
};

QString m_text(int m)
{
    return QStringLiteral("プールから %1 個出たとき").arg(m);
}

QString t_text(int t)
{
    return QStringLiteral("%1 個当たり").arg(t);
}

// The number in a selector's text ("プールから 4 個出たとき" gives 4).
int number_in(const QString& text)
{
    for (const QChar c : text) {
        if (c.isDigit())
            return c.digitValue();
    }
    return 0;
}

QString grouped(std::uint64_t n)
{
    return QLocale(QLocale::English).toString(qulonglong(n));
}

// Digits of any script (full-width ones included) as ASCII, everything else kept.
QString ascii_digits(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int d = c.digitValue();
        out += d >= 0 && d <= 9 ? QChar(u'0' + d) : c;
    }
    return out;
}

// The numbers of a typed pool; nullopt when one of them is not 1 to 43.
std::optional<wheels::NumberMask> parse_pool(const QString& text)
{
    wheels::NumberMask pool = 0;
    const QString digits = ascii_digits(text);
    qsizetype i = 0;
    while (i < digits.size()) {
        if (!digits[i].isDigit()) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < digits.size() && digits[j].isDigit())
            ++j;
        const int n = j - i > 2 ? 0 : digits.mid(i, j - i).toInt();
        if (n < 1 || n > wheels::kHighestNumber)
            return std::nullopt;
        pool |= wheels::NumberMask(1) << n;
        i = j;
    }
    return pool;
}

QString pool_text(wheels::NumberMask pool)
{
    QStringList parts;
    for (const int n : wheels::numbers_of(pool))
        parts << QString::number(n);
    return parts.join(u' ');
}

QString numbers_text(const std::vector<int>& numbers)
{
    QStringList parts;
    for (const int n : numbers)
        parts << number_text(n);
    return parts.join(u' ');
}

QPushButton* make_button(const QString& id, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(id);
    button->setAutoDefault(false);
    button->setFixedHeight(kButtonHeight);
    return button;
}

toolkit::Spinner* make_spinner(const QString& id, const QString& text, const QStringList& values,
                               const QString& accessible_name)
{
    auto* spinner = new toolkit::Spinner(text, values);
    spinner->setObjectName(id);
    spinner->setFixedHeight(kButtonHeight);
    spinner->setAccessibleName(accessible_name);
    return spinner;
}

QLabel* make_text_label(const QString& id)
{
    auto* label = new QLabel;
    label->setObjectName(id);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString ticket_error_text(const wheels::TicketTextError& e)
{
    using Kind = wheels::TicketTextError::Kind;
    switch (e.kind) {
    case Kind::NotSixNumbers:
        return QStringLiteral("%1 行目は 6 個の数字ではありません。").arg(e.line);
    case Kind::OutOfRange:
        return QStringLiteral("%1 行目に 1 から 43 以外の数字があります。").arg(e.line);
    case Kind::Repeated:
        return QStringLiteral("%1 行目に同じ数字が 2 度あります。").arg(e.line);
    case Kind::NoTickets:
        break;
    }
    return QStringLiteral("検査する券がありません。");
}

}  // namespace

WheelScreen::WheelScreen(SharedVars& shared_vars, const QString& name, QWidget* parent)
    : toolkit::Screen(name, parent)
    , _shared_vars(shared_vars)
{
    RowItem::register_row_class<DataGridWheelRow>();

    QWidget* content = screen_parts::add_centred_content(this, 0.96, 0.96);
    auto* column = toolkit::flush_box<QVBoxLayout>(content, 6);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addWidget(_build_pool_column(), 44);
    columns->addWidget(_build_result_column(), 56);
    column->addLayout(columns, 1);
    column->addWidget(screen_parts::new_status_line(24));

    _setup_widget_references();
    _datagrid_wheel->set_header_item(new DataGridWheelHeader);

    connect(_text_pool, &QLineEdit::textEdited, this, &WheelScreen::on_text_pool_text_change);
    for (int n = 1; n <= wheels::kHighestNumber; ++n) {
        connect(_toggles[std::size_t(n)], &QPushButton::clicked, this,
                [this, n] { on_toggle_number_click(n); });
    }
    connect(_spinner_t, &toolkit::Spinner::text_changed, this,
            &WheelScreen::on_spinner_guarantee_text_change);
    connect(_spinner_m, &toolkit::Spinner::text_changed, this,
            &WheelScreen::on_spinner_guarantee_text_change);
    connect(_button_build, &QPushButton::clicked, this, &WheelScreen::on_build_button_click);
    connect(_button_cancel, &QPushButton::clicked, this, &WheelScreen::on_cancel_button_click);
    connect(_button_check, &QPushButton::clicked, this, &WheelScreen::on_check_button_click);
    connect(_button_import, &QPushButton::clicked, this, &WheelScreen::on_import_button_click);
    connect(_button_export, &QPushButton::clicked, this, &WheelScreen::on_export_button_click);
    connect(_button_to_tickets, &QPushButton::clicked, this,
            &WheelScreen::on_to_tickets_button_click);
    _update_build_state();
}

WheelScreen::~WheelScreen()
{
    // The worker posts to this screen: it is stopped and joined before the screen goes.
    if (_cancel)
        _cancel->store(true);
    if (_worker.joinable())
        _worker.join();
}

QWidget* WheelScreen::_build_pool_column()
{
    auto* holder = new QWidget;
    auto* box = toolkit::flush_box<QVBoxLayout>(holder, 6);

    auto* pool_row = new QHBoxLayout;
    auto* pool_label = new QLabel(QStringLiteral("プール:"));
    auto* pool = new toolkit::TextField;
    pool->setObjectName(QStringLiteral("text_pool"));
    pool->setFixedHeight(kButtonHeight);
    pool->setPlaceholderText(QStringLiteral("7〜30 個の数字（例: 3 8 15 21 …）"));
    pool->setAccessibleName(QStringLiteral("プールの数字"));
    pool_label->setBuddy(pool);
    pool_row->addWidget(pool_label);
    pool_row->addWidget(pool, 1);
    box->addLayout(pool_row);

    // The 43 numbers as toggles, seven to a row, each with how often it was drawn.
    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    for (int n = 1; n <= wheels::kHighestNumber; ++n) {
        auto* toggle = new QPushButton;
        toggle->setObjectName(QStringLiteral("toggle_number_%1").arg(n, 2, 10, QChar(u'0')));
        toggle->setCheckable(true);
        toggle->setAutoDefault(false);
        toggle->setMinimumHeight(30);
        // A chosen number stands out at a glance, not only by a pressed-in frame.
        toggle->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid #a0a0a0; border-radius: 3px; background: #f4f4f4; }"
            "QPushButton:checked { background: #3c6fc4; color: white; font-weight: bold; }"
            "QPushButton:focus { border: 2px solid #1f4f9f; }"));
        toggle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        grid->addWidget(toggle, (n - 1) / 7, (n - 1) % 7);
    }
    box->addLayout(grid, 1);

    auto* caption = new QLabel(QStringLiteral("保証（当選数字 6 個のうち）:"));
    box->addWidget(caption);
    QStringList ms;
    QStringList ts;
    for (int k = wheels::kMinGuarantee; k <= wheels::kTicketSize; ++k) {
        ms << m_text(k);
        ts << t_text(k);
    }
    auto* guarantee_row = new QHBoxLayout;
    guarantee_row->addWidget(make_spinner(QStringLiteral("spinner_m"), ms.first(), ms,
                                          QStringLiteral("保証: プールから出る個数")),
                             3);
    auto* then = new QLabel(QStringLiteral("、1 枚が"));
    guarantee_row->addWidget(then);
    guarantee_row->addWidget(make_spinner(QStringLiteral("spinner_t"), ts.first(), ts,
                                          QStringLiteral("保証: 1 枚で当たる個数")),
                             2);
    box->addLayout(guarantee_row);

    auto* options_row = new QHBoxLayout;
    auto* cap_label = new QLabel(QStringLiteral("券の上限:"));
    auto* cap = new QSpinBox;
    cap->setObjectName(QStringLiteral("spin_cap"));
    cap->setRange(0, 100000);
    cap->setSpecialValueText(QStringLiteral("なし"));
    cap->setSuffix(QStringLiteral(" 枚"));
    cap->setFixedHeight(kButtonHeight);
    cap->setAccessibleName(QStringLiteral("券の上限（0 は上限なし）"));
    // Its text field is a control of its own to a screen reader.
    if (auto* field = cap->findChild<QLineEdit*>())
        field->setAccessibleName(cap->accessibleName());
    cap->setToolTip(QStringLiteral("上限を決めると、その枚数で当たる組をできるだけ多くします。"));
    cap_label->setBuddy(cap);
    options_row->addWidget(cap_label);
    options_row->addWidget(cap, 1);
    auto* budget_label = new QLabel(QStringLiteral("探索時間:"));
    QStringList budgets;
    for (const auto& b : kBudgets)
        budgets << QString::fromUtf8(b.text);
    options_row->addWidget(budget_label);
    options_row->addWidget(make_spinner(QStringLiteral("spinner_budget"), budgets.first(), budgets,
                                        QStringLiteral("探索時間")),
                           1);
    box->addLayout(options_row);

    auto* build_row = new QHBoxLayout;
    build_row->addWidget(make_button(QStringLiteral("button_build"), QStringLiteral("作成")));
    build_row->addWidget(make_button(QStringLiteral("button_cancel"), QStringLiteral("中止")));
    auto* progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("progress_build"));
    progress->setRange(0, 1000);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setFixedHeight(kButtonHeight / 2);
    progress->setAccessibleName(QStringLiteral("作成の進み具合"));
    build_row->addWidget(progress, 1);
    box->addLayout(build_row);
    return holder;
}

QWidget* WheelScreen::_build_result_column()
{
    auto* holder = new QWidget;
    auto* box = toolkit::flush_box<QVBoxLayout>(holder, 4);
    QLabel* result = make_text_label(QStringLiteral("label_result"));
    result->setText(QStringLiteral("プールと保証を選んで「作成」を押してください。"));
    box->addWidget(result);
    box->addWidget(make_text_label(QStringLiteral("label_size")));

    QLabel* caption = screen_parts::new_caption(QStringLiteral("券"));
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    screen_parts::add_captioned_grid(
        box, caption, screen_parts::new_grid("datagrid_wheel", DataGridWheelRow::class_name));

    QLabel* note = make_text_label(QStringLiteral("label_note"));
    note->setText(kNote);
    box->addWidget(note);

    auto* export_row = new QHBoxLayout;
    export_row->addStretch(1);
    export_row->addWidget(make_button(QStringLiteral("button_to_tickets"),
                                      QStringLiteral("当選照合のチケットに追加")));
    export_row->addWidget(
        make_button(QStringLiteral("button_export"), QStringLiteral("券を CSV ファイルに出力")));
    box->addLayout(export_row);

    auto* check_caption = new QLabel(QStringLiteral("検査する券（1 行に 6 個の数字）:"));
    box->addWidget(check_caption);
    auto* tickets = new QPlainTextEdit;
    tickets->setObjectName(QStringLiteral("text_tickets"));
    tickets->setFixedHeight(56);
    tickets->setTabChangesFocus(true);
    tickets->setAccessibleName(QStringLiteral("検査する券（1 行に 6 個の数字）"));
    check_caption->setBuddy(tickets);
    box->addWidget(tickets);
    auto* check_row = new QHBoxLayout;
    check_row->addStretch(1);
    check_row->addWidget(
        make_button(QStringLiteral("button_import"), QStringLiteral("CSV ファイルを取り込む")));
    check_row->addWidget(make_button(QStringLiteral("button_check"), QStringLiteral("券を検査")));
    box->addLayout(check_row);
    return holder;
}

void WheelScreen::_setup_widget_references()
{
    _text_pool = findChild<toolkit::TextField*>(QStringLiteral("text_pool"));
    for (int n = 1; n <= wheels::kHighestNumber; ++n) {
        _toggles[std::size_t(n)] =
            findChild<QPushButton*>(QStringLiteral("toggle_number_%1").arg(n, 2, 10, QChar(u'0')));
    }
    _spinner_t = findChild<toolkit::Spinner*>(QStringLiteral("spinner_t"));
    _spinner_m = findChild<toolkit::Spinner*>(QStringLiteral("spinner_m"));
    _spin_cap = findChild<QSpinBox*>(QStringLiteral("spin_cap"));
    _spinner_budget = findChild<toolkit::Spinner*>(QStringLiteral("spinner_budget"));
    _button_build = findChild<QPushButton*>(QStringLiteral("button_build"));
    _button_cancel = findChild<QPushButton*>(QStringLiteral("button_cancel"));
    _progress_build = findChild<QProgressBar*>(QStringLiteral("progress_build"));
    _label_result = findChild<QLabel*>(QStringLiteral("label_result"));
    _label_size = findChild<QLabel*>(QStringLiteral("label_size"));
    _datagrid_wheel = findChild<DataGrid*>(QStringLiteral("datagrid_wheel"));
    _text_tickets = findChild<QPlainTextEdit*>(QStringLiteral("text_tickets"));
    _button_check = findChild<QPushButton*>(QStringLiteral("button_check"));
    _button_import = findChild<QPushButton*>(QStringLiteral("button_import"));
    _button_export = findChild<QPushButton*>(QStringLiteral("button_export"));
    _button_to_tickets = findChild<QPushButton*>(QStringLiteral("button_to_tickets"));
    _label_status = findChild<toolkit::StatusLine*>(QStringLiteral("label_status"));
}

void WheelScreen::on_pre_enter()
{
    _refresh_counts();
}

void WheelScreen::_refresh_counts()
{
    const number_analysis::Analysis analysis =
        number_analysis::analyse(*_shared_vars.df, number_analysis::Selection{});
    _counts.fill(0);
    for (const auto& s : analysis.numbers)
        _counts[std::size_t(s.number)] = s.count;
    for (int n = 1; n <= wheels::kHighestNumber; ++n) {
        QPushButton* toggle = _toggles[std::size_t(n)];
        const int count = _counts[std::size_t(n)];
        const bool counted = analysis.draws > 0;
        toggle->setText(counted ? QStringLiteral("%1\n%2").arg(number_text(n)).arg(count)
                                : number_text(n));
        toggle->setAccessibleName(counted ? QStringLiteral("%1（出現 %2 回）").arg(n).arg(count)
                                          : QString::number(n));
        toggle->setToolTip(counted ? QStringLiteral("%1: 全 %2 回の抽選で %3 回出現")
                                         .arg(number_text(n))
                                         .arg(analysis.draws)
                                         .arg(count)
                                   : QString());
    }
}

wheels::Guarantee WheelScreen::guarantee() const
{
    return {number_in(_spinner_t->text()), number_in(_spinner_m->text())};
}

void WheelScreen::on_text_pool_text_change()
{
    // A typed pool moves the toggles; the text stays as typed.
    if (const auto typed = parse_pool(_text_pool->text())) {
        _pool = *typed;
        for (int n = 1; n <= wheels::kHighestNumber; ++n)
            _toggles[std::size_t(n)]->setChecked((_pool >> n) & 1);
    }
}

void WheelScreen::on_toggle_number_click(int number)
{
    _set_pool(_pool ^ (wheels::NumberMask(1) << number));
}

void WheelScreen::_set_pool(wheels::NumberMask pool)
{
    _pool = pool;
    for (int n = 1; n <= wheels::kHighestNumber; ++n)
        _toggles[std::size_t(n)]->setChecked((_pool >> n) & 1);
    _text_pool->setText(pool_text(_pool));
}

void WheelScreen::on_spinner_guarantee_text_change()
{
    // At most as many on one ticket as came from the pool.
    const wheels::Guarantee g = guarantee();
    if (g.t > g.m)
        _spinner_t->set_text(t_text(g.m));
}

QString WheelScreen::_pool_problem() const
{
    if (!parse_pool(_text_pool->text()))
        return QStringLiteral("プールに 1 から 43 以外の数字があります。");
    const int size = wheels::count_of(_pool);
    if (size < wheels::kMinPoolSize)
        return QStringLiteral("プールには %1 個以上の数字を選んでください（いま %2 個）。")
            .arg(wheels::kMinPoolSize)
            .arg(size);
    if (size > wheels::kMaxPoolSize)
        return QStringLiteral("プールの数字は %1 個までです（いま %2 個）。")
            .arg(wheels::kMaxPoolSize)
            .arg(size);
    return {};
}

void WheelScreen::_update_build_state()
{
    const bool building = is_building();
    _button_build->setEnabled(!building);
    _button_cancel->setEnabled(building);
    _button_check->setEnabled(!building);
    _button_import->setEnabled(!building);
}

void WheelScreen::on_build_button_click()
{
    if (is_building())
        return;
    if (const QString problem = _pool_problem(); !problem.isEmpty()) {
        _display_status(problem);
        return;
    }
    wheels::SearchOptions options;
    options.pool = _pool;
    options.guarantee = guarantee();
    options.max_tickets = _spin_cap->value();
    options.seed = 1;
    for (const auto& b : kBudgets) {
        if (_spinner_budget->text() == QString::fromUtf8(b.text))
            options.time_budget = std::chrono::seconds(b.seconds);
    }
    if (_worker.joinable())
        _worker.join();
    _cancel = std::make_shared<std::atomic<bool>>(false);
    _build_done = false;
    _tickets_so_far = 0;
    _progress_build->setValue(0);
    _display_status(QStringLiteral("組み合わせを作成しています..."));
    _worker = std::thread([this, options, cancel = _cancel] {
        try {
            const auto report = [this](const wheels::SearchProgress& p) {
                QMetaObject::invokeMethod(
                    this, [this, p] { _show_progress(p); }, Qt::QueuedConnection);
            };
            wheels::SearchResult search = wheels::build_wheel(options, report, cancel.get());
            // The proof runs to the end even after a cancel: what is shown is always checked.
            const wheels::CheckResult check =
                wheels::check(options.pool, search.tickets, options.guarantee);
            QMetaObject::invokeMethod(
                this, [this, search = std::move(search), check] { _finish_build(search, check); },
                Qt::QueuedConnection);
        } catch (const std::exception&) {
            // Out of memory for the largest requests: the screen says so and stays as it was.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    _build_done = true;
                    _update_build_state();
                    _display_status(QStringLiteral("組み合わせを作成できませんでした。"));
                    emit build_finished();
                },
                Qt::QueuedConnection);
        }
    });
    _update_build_state();
}

void WheelScreen::_show_progress(const wheels::SearchProgress& p)
{
    if (_build_done)
        return;
    _progress_build->setValue(int(p.fraction * 1000));
    // The smallest wheel so far, shown but not read out: a reader would hear it several times a
    // second. The start and the end are announced.
    if (p.tickets > 0 && p.tickets != _tickets_so_far) {
        _tickets_so_far = p.tickets;
        _label_status->setText(
            QStringLiteral("組み合わせを作成しています...（これまでの最小: %1 枚）")
                .arg(p.tickets));
    }
}

void WheelScreen::on_cancel_button_click()
{
    if (_cancel)
        _cancel->store(true);
}

void WheelScreen::_finish_build(const wheels::SearchResult& search,
                                const wheels::CheckResult& check)
{
    _build_done = true;
    if (_worker.joinable())
        _worker.join();
    _progress_build->setValue(_progress_build->maximum());
    _update_build_state();
    _show_wheel(search.tickets, check, _pool, QString());
    _display_status(search.cancelled ? QStringLiteral(
                        "作成を中止しました。それまでに見つけた券を表示しています。")
                                     : QStringLiteral("組み合わせを作成しました。"));
    emit build_finished();
}

void WheelScreen::_show_wheel(std::vector<wheels::NumberMask> tickets,
                              const wheels::CheckResult& check, wheels::NumberMask pool,
                              const QString& heading)
{
    _tickets = std::move(tickets);
    const wheels::Guarantee g = guarantee();
    const int v = wheels::count_of(pool);

    QList<QVariantMap> rows;
    const int listed = std::min<int>(int(_tickets.size()), kMaxListedTickets);
    rows.reserve(listed);
    for (int i = 0; i < listed; ++i) {
        QVariantList numbers;
        for (const int n : wheels::numbers_of(_tickets[std::size_t(i)]))
            numbers << n;
        rows.append(
            QVariantMap{{QStringLiteral("ticket"), i + 1}, {QStringLiteral("numbers"), numbers}});
    }
    _datagrid_wheel->set_data(rows);

    QString result = heading;
    if (check.holds()) {
        result += QStringLiteral("保証を全数検査で確認しました。プールから %1 個出る %2 通りを"
                                 "すべて調べ、どの場合も少なくとも 1 枚が %3 個当たります。")
                      .arg(g.m)
                      .arg(grouped(check.subsets_checked))
                      .arg(g.t);
    } else {
        const double share = check.subsets_checked == 0 ? 0.0
                                                        : 100.0 * double(check.subsets_covered)
                                                              / double(check.subsets_checked);
        result += QStringLiteral("保証は成り立ちません。全数検査の結果、プールから %1 個出る "
                                 "%2 通りのうち %3 通り（%4 %）で 1 枚が %5 個当たります。")
                      .arg(g.m)
                      .arg(grouped(check.subsets_checked))
                      .arg(grouped(check.subsets_covered))
                      .arg(share, 0, 'f', 1)
                      .arg(g.t);
        if (!check.uncovered.empty()) {
            result += QStringLiteral("どの券とも %1 個当たらない組の例: %2。")
                          .arg(g.t)
                          .arg(numbers_text(check.uncovered));
        }
    }
    toolkit::announce_name(_label_result, result);
    _label_result->setText(result);
    toolkit::announce(_label_result, result);

    const auto count = std::uint64_t(_tickets.size());
    QString size = QStringLiteral("券 %1 枚（%2 円）")
                       .arg(grouped(count))
                       .arg(grouped(count * std::uint64_t(wheels::kTicketPrice)));
    if (listed < int(_tickets.size()))
        size += QStringLiteral("、最初の %1 枚を表示").arg(grouped(std::uint64_t(listed)));
    size += QStringLiteral("。");
    if (g.t == g.m && v >= wheels::kTicketSize) {
        size += QStringLiteral("下限（Schönheim）%1 枚。")
                    .arg(grouped(wheels::schonheim_bound(v, wheels::kTicketSize, g.t)));
    }
    if (const auto known = wheels::best_known(v, g)) {
        size += QStringLiteral("知られている最小は %1 枚（%2。出典: %3）。")
                    .arg(grouped(known->size))
                    .arg(known->exact ? QStringLiteral("証明済み") : QStringLiteral("記録"))
                    .arg(QString::fromStdString(known->source));
    } else {
        size += QStringLiteral("この大きさのプールと保証の記録は手元の表にありません。");
    }
    _label_size->setText(size);
}

void WheelScreen::on_check_button_click()
{
    _check_text(_text_tickets->toPlainText());
}

void WheelScreen::_check_text(const QString& text)
{
    const auto parsed = wheels::parse_tickets(ascii_digits(text).toStdString());
    if (!parsed) {
        _display_status(ticket_error_text(parsed.error()));
        return;
    }
    // Without a pool of its own the wheel's pool is the numbers on its tickets.
    if (!_pool_problem().isEmpty()) {
        wheels::NumberMask numbers = 0;
        for (const wheels::NumberMask t : *parsed)
            numbers |= t;
        _set_pool(numbers);
        if (const QString problem = _pool_problem(); !problem.isEmpty()) {
            _display_status(problem);
            return;
        }
    }
    const wheels::Guarantee g = guarantee();
    const wheels::CheckResult check = wheels::check(_pool, *parsed, g);
    QString heading = QStringLiteral("入力した券 %1 枚を検査しました。").arg(parsed->size());
    if (!check.holds()) {
        const int strongest = wheels::strongest_t(_pool, *parsed, g.m);
        heading += strongest > 0 ? QStringLiteral("プールから %1 個出たときに成り立つのは "
                                                  "%2 個当たりまでです。")
                                       .arg(g.m)
                                       .arg(strongest)
                                 : QStringLiteral("プールから %1 個出たとき、1 個も当たらない"
                                                  "組があります。")
                                       .arg(g.m);
    }
    _show_wheel(*parsed, check, _pool, heading);
    _display_status(check.holds() ? QStringLiteral("券を検査しました。保証は成り立ちます。")
                                  : QStringLiteral("券を検査しました。保証は成り立ちません。"));
}

void WheelScreen::on_import_button_click()
{
    auto open_file_callback = [screen = QPointer<WheelScreen>(this)](const QStringList& paths) {
        if (!screen || paths.isEmpty())
            return;
        QFile file(paths.first());
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTicketFileBytes) {
            screen->_display_status(QStringLiteral("券のファイルを読み込めませんでした。"));
            return;
        }
        QString text = QString::fromUtf8(file.read(kMaxTicketFileBytes));
        // The export's byte-order mark is no part of what the field shows.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        screen->_text_tickets->setPlainText(text);
        screen->_check_text(text);
    };
    auto* dialog = new my_dialogs::OpenFileDialog({
        .callback = open_file_callback,
        .title = QStringLiteral("券の CSV ファイルを取り込む"),
        .button_decision_text = QStringLiteral("取込"),
        .filters = screen_parts::csv_filters(),
    });
    dialog->show(window());
}

void WheelScreen::on_export_button_click()
{
    if (_tickets.empty()) {
        _display_status(QStringLiteral("出力する券がありません。"));
        return;
    }
    auto save_file_callback = [screen = QPointer<WheelScreen>(this)](const QStringList& paths) {
        if (screen && !paths.isEmpty())
            screen->_write_csv(paths.first());
    };
    auto* dialog = new my_dialogs::SaveFileDialog({
        .callback = save_file_callback,
        .title = QStringLiteral("CSV ファイルを出力"),
        .button_decision_text = QStringLiteral("出力"),
        .default_file_name = QStringLiteral("wheel.csv"),
        .with_extension = QStringLiteral("csv"),
        .filters = screen_parts::csv_filters(),
    });
    dialog->show(window());
}

void WheelScreen::on_to_tickets_button_click()
{
    if (_tickets.empty()) {
        _display_status(QStringLiteral("チケットに追加する券がありません。"));
        return;
    }
    std::vector<Ticket>& kept = _shared_vars.tickets;
    const qsizetype room = Ticket::kMaxTickets - qsizetype(kept.size());
    if (qsizetype(_tickets.size()) > room) {
        _display_status(
            QStringLiteral("当選照合のチケットは %1 枚までです。この %2 枚は追加できません"
                           "（あと %3 枚）。")
                .arg(Ticket::kMaxTickets)
                .arg(_tickets.size())
                .arg(std::max<qsizetype>(room, 0)));
        return;
    }
    for (size_t i = 0; i < _tickets.size(); ++i) {
        const std::vector<int> numbers = wheels::numbers_of(_tickets[i]);
        if (numbers.size() != size_t(Ticket::kNumberCount))
            continue;
        const std::optional<Ticket> ticket =
            Ticket::make(std::span<const int, Ticket::kNumberCount>(numbers.data(), numbers.size()),
                         QStringLiteral("組み合わせ %1").arg(i + 1));
        if (ticket)
            kept.push_back(*ticket);
    }
    if (_shared_vars.tickets_changed)
        _shared_vars.tickets_changed();
    _display_status(
        QStringLiteral("%1 枚を当選照合のチケットに追加しました。").arg(_tickets.size()));
}

void WheelScreen::_write_csv(const QString& path)
{
    const std::string bytes = wheels::tickets_csv(_tickets);
    const auto written =
        atomic_file::replace(path, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    _display_status(written ? QStringLiteral("CSV ファイルを出力しました。")
                            : QStringLiteral("CSV ファイルを出力できませんでした。"));
}

void WheelScreen::_display_status(const QString& message)
{
    _label_status->show_message(message);
}
