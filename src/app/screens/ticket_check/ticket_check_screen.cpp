#include "app/screens/ticket_check/ticket_check_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/screens/cell_format.h"
#include "app/screens/screen_parts.h"
#include "app/screens/ticket_check/datagrid_grade_count_row.h"
#include "app/screens/ticket_check/datagrid_ticket_row.h"
#include "app/screens/ticket_check/datagrid_win_row.h"
#include "app/screens/ticket_text.h"
#include "datagrid/datagrid.h"
#include "datagrid/grid_data.h"
#include "datagrid/recycle_view.h"
#include "draws/whole_number.h"
#include "my_dialogs/yes_no_box.h"
#include "toolkit/accessibility.h"
#include "toolkit/layout_share.h"
#include "toolkit/spinner.h"
#include "toolkit/status_line.h"
#include "toolkit/text_field.h"

const QString TicketCheckScreen::kAllTickets = QStringLiteral("すべてのチケット");

namespace {

// The range choices and the newest draws each keeps: -1 all, 0 the range of draw numbers in the
// two fields beside the selector.
const struct {
    const char* text;
    int draws;
} kRanges[] = {
    {"最新回", 1},          {"最新 10 回", 10}, {"最新 100 回", 100},
    {"最新 1000 回", 1000}, {"全回", -1},       {"回の範囲", 0},
};
constexpr int kAllDraws = -1;
constexpr int kDrawNumbers = 0;
constexpr qint64 kMaxTimes = 4294967295;

QLabel* make_label(const QString& text, Qt::Alignment alignment = Qt::AlignRight)
{
    auto* label = new QLabel(text);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QPushButton* make_button(const char* id, const QString& text, const QString& accessible_name = {})
{
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(id));
    // Enter in a field belongs to the field, never to a default button.
    button->setAutoDefault(false);
    button->setFixedHeight(32);
    if (!accessible_name.isEmpty()) {
        button->setAccessibleName(accessible_name);
        button->setToolTip(accessible_name);
    }
    return button;
}

QString number_name(int i)
{
    return QStringLiteral("'%1' の番号").arg(i + 1);
}

// An expected number of wins with two decimals; below 0.1 with its first two significant digits,
// which two decimals would round away, and below 0.001 (1等 over a few thousand draws) as a power
// of ten, which keeps it as short as the others.
QString expected_text(double value)
{
    if (value <= 0)
        return QStringLiteral("0");
    if (value < 0.001)
        return QString::number(value, 'e', 1);
    return QString::number(value, 'f', std::max(2, 1 - int(std::floor(std::log10(value)))));
}

QVariantList number_list(const Ticket& ticket)
{
    QVariantList numbers;
    for (const quint8 n : ticket.numbers)
        numbers << int(n);
    return numbers;
}

// The wins as grid rows, built as the grid asks for them: a long history checked against many
// tickets gives wins by the hundred thousand.
class WinGridData final : public GridDataSource {
public:
    WinGridData(std::shared_ptr<const ticket_check::Result> result, DrawTablePtr table,
                std::vector<Ticket> tickets, std::vector<int> places)
        : _result(std::move(result))
        , _table(std::move(table))
        , _tickets(std::move(tickets))
        , _places(std::move(places))
    { }

    int size() const override { return int(_result->wins.size()); }
    QVariantMap row(int index) const override
    {
        const ticket_check::Win& win = _result->wins[size_t(index)];
        const Ticket& ticket = _tickets[win.ticket];
        const std::span<const quint8> drawn = _table->numbers_with_bonus(win.row);
        uint64_t main = 0;
        for (size_t i = 0; i < size_t(Ticket::kNumberCount) && i < drawn.size(); ++i)
            main |= uint64_t(1) << (drawn[i] & 63);
        const int bonus = _table->number(win.row, DrawRecord::kBonusIndex);
        return {
            {QStringLiteral("times"), qint64(_table->times(win.row))},
            {QStringLiteral("ticket"), QStringLiteral("%1: %2")
                                           .arg(_places[win.ticket] + 1)
                                           .arg(ticket_text::ticket_label(_tickets, win.ticket))},
            {QStringLiteral("numbers"), number_list(ticket)},
            {QStringLiteral("matched"), qulonglong(ticket.mask() & main)},
            {QStringLiteral("bonus"), win.grade == 2 ? bonus : 0},
            {QStringLiteral("grade"), int(win.grade)},
        };
    }

private:
    std::shared_ptr<const ticket_check::Result> _result;
    DrawTablePtr _table;
    std::vector<Ticket> _tickets;
    std::vector<int> _places;
};

}  // namespace

const QStringList& TicketCheckScreen::range_texts()
{
    static const QStringList texts = [] {
        QStringList out;
        for (const auto& range : kRanges)
            out << QString::fromUtf8(range.text);
        return out;
    }();
    return texts;
}

TicketCheckScreen::TicketCheckScreen(SharedVars& shared_vars, const QString& name, QWidget* parent)
    : toolkit::Screen(name, parent)
    , _shared_vars(shared_vars)
{
    RowItem::register_row_class<DataGridTicketRow>();
    RowItem::register_row_class<DataGridWinRow>();
    RowItem::register_row_class<DataGridGradeCountRow>();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 8, 20, 4);
    root->setSpacing(4);
    root->addWidget(_build_entry_row());
    root->addWidget(_build_selectors_row());
    auto* band = new QHBoxLayout;
    band->setSpacing(16);
    toolkit::add_share(band, _build_tickets_column(), 0.4);
    toolkit::add_share(band, _build_summary_column(), 0.6);
    root->addLayout(band, 4);
    root->addWidget(_build_wins_column(), 5);
    root->addWidget(screen_parts::new_status_line(26));

    _setup_widget_references();
    _datagrid_tickets->set_header_item(new DataGridTicketHeader);
    _datagrid_summary->set_header_item(new DataGridGradeCountHeader);
    _datagrid_wins->set_header_item(new DataGridWinHeader);

    connect(_datagrid_tickets, &DataGrid::selected_row_changed, this,
            &TicketCheckScreen::_on_select_change);
    connect(_button_modify, &QPushButton::clicked, this,
            &TicketCheckScreen::on_modify_button_click);
    // As on the data management screen, delete acts when pressed.
    connect(_button_delete, &QPushButton::pressed, this,
            &TicketCheckScreen::on_delete_button_click);
    connect(_button_take_draw, &QPushButton::clicked, this,
            &TicketCheckScreen::on_take_draw_button_click);
    connect(_spinner_range, &toolkit::Spinner::text_changed, this,
            &TicketCheckScreen::on_spinner_range_text_change);
    connect(_spinner_ticket, &toolkit::Spinner::text_changed, this,
            &TicketCheckScreen::on_spinner_ticket_text_change);
    // Delete in the focused list asks about the selected ticket as the button does.
    auto* delete_key = new QShortcut(QKeySequence::Delete, _datagrid_tickets->recycle_view());
    delete_key->setContext(Qt::WidgetShortcut);
    delete_key->setAutoRepeat(false);
    connect(delete_key, &QShortcut::activated, this, [this] {
        if (_button_delete->isEnabled())
            on_delete_button_click();
    });
    _button_delete->setEnabled(false);
    on_spinner_range_text_change();
}

toolkit::TextField* TicketCheckScreen::_make_entry_field(const QString& id,
                                                         const QString& accessible_name, int width)
{
    auto* field = new toolkit::TextField;
    field->setObjectName(id);
    field->setAccessibleName(accessible_name);
    field->setFixedHeight(32);
    if (width > 0)
        field->setMinimumWidth(width);
    connect(field, &toolkit::TextField::validate, this, [this, field] { on_text_validate(field); });
    return field;
}

// The name and the six numbers, each after its label, then the three buttons.
QWidget* TicketCheckScreen::_build_entry_row()
{
    auto* row = new QWidget;
    row->setFixedHeight(40);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 4, 0, 4);
    box->setSpacing(4);
    box->addWidget(make_label(QStringLiteral("名前:")));
    box->addWidget(
        _make_entry_field(QStringLiteral("text_name"), QStringLiteral("チケットの名前"), 90), 3);
    for (int i = 0; i < Ticket::kNumberCount; ++i) {
        box->addWidget(make_label(QStringLiteral("%1:").arg(i + 1)));
        box->addWidget(_make_entry_field(QStringLiteral("text_n%1").arg(i + 1),
                                         QStringLiteral("第%1数字").arg(i + 1), 30),
                       1);
    }
    box->addSpacing(8);
    box->addWidget(make_button("button_modify", QStringLiteral("追加・更新")));
    box->addWidget(make_button("button_delete", QStringLiteral("削除")));
    box->addWidget(make_button("button_take_draw", QStringLiteral("選択中の回"),
                               QStringLiteral("データ管理画面で選択中の回の数字を入力")));
    return row;
}

QWidget* TicketCheckScreen::_build_selectors_row()
{
    auto* row = new QWidget;
    row->setFixedHeight(40);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 4, 0, 4);
    box->setSpacing(4);
    box->addWidget(make_label(QStringLiteral("範囲:")));
    auto* range = new toolkit::Spinner(QString::fromUtf8(kRanges[4].text), range_texts());
    range->setObjectName(QStringLiteral("spinner_range"));
    range->setAccessibleName(QStringLiteral("照合する抽選回の範囲"));
    range->setFixedSize(130, 32);
    box->addWidget(range);
    box->addWidget(make_label(QStringLiteral("第")));
    box->addWidget(_make_entry_field(QStringLiteral("text_from"), QStringLiteral("開始回"), 0));
    box->addWidget(make_label(QStringLiteral("回 〜 第")));
    box->addWidget(_make_entry_field(QStringLiteral("text_to"), QStringLiteral("終了回"), 0));
    box->addWidget(make_label(QStringLiteral("回"), Qt::AlignLeft));
    box->addSpacing(16);
    box->addWidget(make_label(QStringLiteral("チケット:")));
    auto* ticket = new toolkit::Spinner(kAllTickets, {kAllTickets});
    ticket->setObjectName(QStringLiteral("spinner_ticket"));
    ticket->setAccessibleName(QStringLiteral("照合するチケット"));
    ticket->setFixedHeight(32);
    ticket->setMinimumWidth(180);
    box->addWidget(ticket, 1);
    for (const char* id : {"text_from", "text_to"})
        row->findChild<toolkit::TextField*>(QString::fromLatin1(id))->setFixedWidth(80);
    return row;
}

QWidget* TicketCheckScreen::_build_tickets_column()
{
    return screen_parts::new_caption_column(
        screen_parts::new_caption(
            QStringLiteral("チケット一覧（%1 枚まで）").arg(Ticket::kMaxTickets)),
        screen_parts::new_grid("datagrid_tickets", DataGridTicketRow::class_name));
}

QWidget* TicketCheckScreen::_build_summary_column()
{
    auto* holder = new QWidget;
    auto* box = toolkit::flush_box<QVBoxLayout>(holder, 2);
    screen_parts::add_captioned_grid(
        box, screen_parts::new_caption(QStringLiteral("等級別の当選回数と公平な抽選の期待値")),
        screen_parts::new_grid("datagrid_summary", DataGridGradeCountRow::class_name));
    QStringList odds;
    for (int g = 1; g <= ticket_check::kGradeCount; ++g)
        odds << QStringLiteral("%1 %2").arg(
            ticket_text::grade_text(g),
            ticket_text::count_text(ticket_check::kWinningCombinations[size_t(g - 1)]));
    auto* label = new QLabel(QStringLiteral("1 枚 1 回の確率（%1 通り中）: %2")
                                 .arg(ticket_text::count_text(ticket_check::kCombinations),
                                      odds.join(QStringLiteral("、"))));
    label->setObjectName(QStringLiteral("label_odds"));
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    box->addWidget(label);
    return holder;
}

QWidget* TicketCheckScreen::_build_wins_column()
{
    return screen_parts::new_caption_column(
        screen_parts::new_caption(QString(), QStringLiteral("label_wins")),
        screen_parts::new_grid("datagrid_wins", DataGridWinRow::class_name));
}

void TicketCheckScreen::_setup_widget_references()
{
    _text_name = findChild<toolkit::TextField*>(QStringLiteral("text_name"));
    for (int i = 0; i < Ticket::kNumberCount; ++i)
        _text_numbers[size_t(i)] =
            findChild<toolkit::TextField*>(QStringLiteral("text_n%1").arg(i + 1));
    _button_modify = findChild<QPushButton*>(QStringLiteral("button_modify"));
    _button_delete = findChild<QPushButton*>(QStringLiteral("button_delete"));
    _button_take_draw = findChild<QPushButton*>(QStringLiteral("button_take_draw"));
    _spinner_range = findChild<toolkit::Spinner*>(QStringLiteral("spinner_range"));
    _text_from = findChild<toolkit::TextField*>(QStringLiteral("text_from"));
    _text_to = findChild<toolkit::TextField*>(QStringLiteral("text_to"));
    _spinner_ticket = findChild<toolkit::Spinner*>(QStringLiteral("spinner_ticket"));
    _datagrid_tickets = findChild<DataGrid*>(QStringLiteral("datagrid_tickets"));
    _datagrid_summary = findChild<DataGrid*>(QStringLiteral("datagrid_summary"));
    _datagrid_wins = findChild<DataGrid*>(QStringLiteral("datagrid_wins"));
    _label_wins = findChild<QLabel*>(QStringLiteral("label_wins"));
    _label_status = findChild<toolkit::StatusLine*>(QStringLiteral("label_status"));
}

std::array<toolkit::TextField*, Ticket::kNumberCount> TicketCheckScreen::_number_fields() const
{
    return _text_numbers;
}

void TicketCheckScreen::on_pre_enter()
{
    // The list is shown afresh, with no row selected: an update then adds rather than replacing
    // a ticket the list no longer shows chosen. The fields keep what was typed.
    _selected_ticket = -1;
    _button_delete->setEnabled(false);
    _display_tickets();
    _calculation();
    _text_name->setFocus();
    _text_name->selectAll();
}

void TicketCheckScreen::on_text_validate(toolkit::TextField* field)
{
    if (field == _text_from || field == _text_to) {
        if (_chosen_rows(true))
            _calculation();
        return;
    }
    // Enter moves along the entry fields; in the last number it adds or updates.
    if (field == _text_numbers.back()) {
        on_modify_button_click();
        return;
    }
    toolkit::TextField* next =
        field == _text_name ? _text_numbers.front()
                            : *(std::find(_text_numbers.begin(), _text_numbers.end(), field) + 1);
    next->setFocus();
    next->selectAll();
}

bool TicketCheckScreen::_error_handling(toolkit::TextField* field, const QString& name)
{
    _display_status(QStringLiteral("%1が正しくありません。").arg(name));
    field->setFocus();
    field->selectAll();
    return false;
}

std::optional<Ticket> TicketCheckScreen::_validate_values()
{
    if (!Ticket::is_valid_name(_text_name->text())) {
        _error_handling(_text_name, QStringLiteral("'名前' "));
        return std::nullopt;
    }
    std::array<int, Ticket::kNumberCount> numbers{};
    for (int i = 0; i < Ticket::kNumberCount; ++i) {
        toolkit::TextField* field = _text_numbers[size_t(i)];
        const std::optional<qint64> n =
            parse_whole_number_in(field->text(), 1, Ticket::kHighestNumber);
        // A ticket's numbers differ: a repeat is as wrong as a number out of range.
        if (!n || std::find(numbers.begin(), numbers.begin() + i, int(*n)) != numbers.begin() + i) {
            _error_handling(field, number_name(i));
            return std::nullopt;
        }
        numbers[size_t(i)] = int(*n);
    }
    return Ticket::make(numbers, _text_name->text());
}

void TicketCheckScreen::on_modify_button_click()
{
    std::optional<Ticket> ticket = _validate_values();
    if (!ticket)
        return;
    std::vector<Ticket> tickets = _shared_vars.tickets;
    int index = _selected_ticket;
    QString message;
    if (index >= 0 && index < int(tickets.size())) {
        tickets[size_t(index)] = std::move(*ticket);
        message = QStringLiteral("'%1' を更新しました。");
    } else if (tickets.size() >= size_t(Ticket::kMaxTickets)) {
        _display_status(QStringLiteral("チケットは %1 枚までです。").arg(Ticket::kMaxTickets));
        return;
    } else {
        tickets.push_back(std::move(*ticket));
        index = int(tickets.size()) - 1;
        message = QStringLiteral("'%1' を追加しました。");
    }
    _change_tickets(std::move(tickets));
    _clear_selection();
    _display_status(message.arg(ticket_text::ticket_label(_shared_vars.tickets, index)));
}

void TicketCheckScreen::on_delete_button_click()
{
    if (_selected_ticket < 0 || _selected_ticket >= int(_shared_vars.tickets.size()))
        return;
    const QString label = ticket_text::ticket_label(_shared_vars.tickets, _selected_ticket);
    QPointer<TicketCheckScreen> self(this);
    auto* box = new my_dialogs::YesNoBox(
        QStringLiteral("'%1' を削除しますか？").arg(label),
        [self, index = _selected_ticket] {
            if (self)
                self->delete_ticket(index);
        },
        {}, toolkit::SizeHint{0.5, 0.4});
    box->show();
}

void TicketCheckScreen::delete_ticket(int index)
{
    if (index < 0 || index >= int(_shared_vars.tickets.size()))
        return;
    const QString label = ticket_text::ticket_label(_shared_vars.tickets, index);
    std::vector<Ticket> tickets = _shared_vars.tickets;
    tickets.erase(tickets.begin() + index);
    _change_tickets(std::move(tickets));
    _clear_selection();
    _display_status(QStringLiteral("'%1' を削除しました。").arg(label));
}

void TicketCheckScreen::on_take_draw_button_click()
{
    const DrawTable& table = *_shared_vars.df;
    const qint64 times = _shared_vars.selected_times;
    const ticket_check::RowRange rows =
        times < 0 ? ticket_check::RowRange{}
                  : ticket_check::rows_between(table, quint32(times), quint32(times));
    if (rows.size() == 0) {
        _display_status(QStringLiteral("データ管理画面で抽選回が選択されていません。"));
        return;
    }
    const std::span<const quint8> drawn = table.numbers_with_bonus(rows.first);
    for (int i = 0; i < Ticket::kNumberCount; ++i)
        _text_numbers[size_t(i)]->setText(size_t(i) < drawn.size() ? number_text(drawn[size_t(i)])
                                                                   : QString());
    if (_text_name->text().isEmpty())
        _text_name->setText(QStringLiteral("第 %1 回").arg(times));
    _display_status(QStringLiteral("'第 %1 回' の数字を入力しました。").arg(times));
    _button_modify->setFocus();
}

void TicketCheckScreen::_change_tickets(std::vector<Ticket> tickets)
{
    _shared_vars.tickets = std::move(tickets);
    if (_shared_vars.tickets_changed)
        _shared_vars.tickets_changed();
    _display_tickets();
    _calculation();
}

void TicketCheckScreen::_on_select_change(RowItem* row)
{
    if (!row || row->is_dummy()) {
        _clear_selection();
        _display_status(QString());
        return;
    }
    const int index = row->property("place").toInt() - 1;
    if (index < 0 || index >= int(_shared_vars.tickets.size()))
        return;
    _selected_ticket = index;
    const Ticket& ticket = _shared_vars.tickets[size_t(index)];
    _text_name->setText(ticket.name);
    for (int i = 0; i < Ticket::kNumberCount; ++i)
        _text_numbers[size_t(i)]->setText(number_text(ticket.numbers[size_t(i)]));
    _button_delete->setEnabled(true);
    _display_status(QStringLiteral("'%1' が選択されました。")
                        .arg(ticket_text::ticket_label(_shared_vars.tickets, index)));
}

void TicketCheckScreen::_clear_selection()
{
    _selected_ticket = -1;
    _button_delete->setEnabled(false);
    _datagrid_tickets->clear_selection();
    _text_name->clear();
    for (toolkit::TextField* field : _text_numbers)
        field->clear();
    _text_name->setFocus();
}

void TicketCheckScreen::_display_tickets()
{
    const std::vector<Ticket>& tickets = _shared_vars.tickets;
    QList<QVariantMap> rows;
    QStringList choices{kAllTickets};
    for (size_t i = 0; i < tickets.size(); ++i) {
        const QString label = ticket_text::ticket_label(tickets, int(i));
        rows << QVariantMap{{QStringLiteral("place"), int(i) + 1},
                            {QStringLiteral("name"), label},
                            {QStringLiteral("numbers"), number_list(tickets[i])}};
        choices << QStringLiteral("%1: %2").arg(i + 1).arg(label);
    }
    _datagrid_tickets->set_data(std::move(rows));
    // A choice that no longer names a ticket falls back to all of them.
    const toolkit::Spinner::TextNoticeSuspension quiet(*_spinner_ticket);
    const QString chosen = _spinner_ticket->text();
    _spinner_ticket->set_values(choices);
    if (!choices.contains(chosen))
        _spinner_ticket->set_text(kAllTickets);
}

std::optional<ticket_check::RowRange> TicketCheckScreen::_chosen_rows(bool report)
{
    const DrawTable& table = *_shared_vars.df;
    const qsizetype choice = range_texts().indexOf(_spinner_range->text());
    const int draws = choice < 0 ? kAllDraws : kRanges[choice].draws;
    if (draws == kAllDraws)
        return ticket_check::RowRange{0, table.row_count()};
    if (draws != kDrawNumbers)
        return ticket_check::newest_rows(table, draws);
    const std::optional<qint64> from = parse_whole_number_in(_text_from->text(), 0, kMaxTimes);
    if (!from) {
        if (report)
            _error_handling(_text_from, QStringLiteral("'開始回' "));
        return std::nullopt;
    }
    const std::optional<qint64> to = parse_whole_number_in(_text_to->text(), 0, kMaxTimes);
    if (!to) {
        if (report)
            _error_handling(_text_to, QStringLiteral("'終了回' "));
        return std::nullopt;
    }
    return ticket_check::rows_between(table, quint32(*from), quint32(*to));
}

void TicketCheckScreen::on_spinner_range_text_change()
{
    const bool by_numbers = _spinner_range->text() == range_texts().back();
    _text_from->setEnabled(by_numbers);
    _text_to->setEnabled(by_numbers);
    // The fields start out holding the whole table, for the user to narrow.
    const DrawTable& table = *_shared_vars.df;
    if (by_numbers && !table.empty() && _text_from->text().isEmpty()
        && _text_to->text().isEmpty()) {
        _text_from->setText(QString::number(table.times(0)));
        _text_to->setText(QString::number(table.times(table.row_count() - 1)));
    }
    _calculation();
}

void TicketCheckScreen::on_spinner_ticket_text_change()
{
    _calculation();
}

void TicketCheckScreen::_calculation()
{
    const DrawTablePtr table = _shared_vars.df;
    const std::vector<Ticket>& all = _shared_vars.tickets;
    const qsizetype chosen = _spinner_ticket->values().indexOf(_spinner_ticket->text()) - 1;
    std::vector<Ticket> tickets;
    _checked_places.clear();
    for (size_t i = 0; i < all.size(); ++i) {
        if (chosen < 0 || qsizetype(i) == chosen) {
            tickets.push_back(all[i]);
            _checked_places.push_back(int(i));
        }
    }
    const ticket_check::RowRange rows = _chosen_rows(false).value_or(ticket_check::RowRange{0, 0});
    _result =
        std::make_shared<const ticket_check::Result>(ticket_check::check(*table, rows, tickets));

    _datagrid_wins->set_data(
        std::make_shared<const WinGridData>(_result, table, tickets, _checked_places));
    _label_wins->setText(QStringLiteral("当選一覧: %1 回を照合、当選 %2 件（新しい回から）")
                             .arg(ticket_text::count_text(_result->draws_checked),
                                  ticket_text::count_text(qint64(_result->wins.size()))));

    QList<QVariantMap> summary;
    for (size_t t = 0; t < tickets.size(); ++t) {
        QStringList counts;
        for (const qint64 count : _result->counts[t])
            counts << ticket_text::count_text(count);
        summary << QVariantMap{{QStringLiteral("ticket"),
                                QStringLiteral("%1: %2")
                                    .arg(_checked_places[t] + 1)
                                    .arg(ticket_text::ticket_label(all, _checked_places[t]))},
                               {QStringLiteral("counts"), counts}};
    }
    QStringList expected;
    for (int g = 1; g <= ticket_check::kGradeCount; ++g)
        expected << expected_text(ticket_check::expected_wins(g, _result->draws_checked));
    summary << QVariantMap{{QStringLiteral("ticket"), QStringLiteral("期待値（1 枚）")},
                           {QStringLiteral("counts"), expected}};
    _datagrid_summary->set_data(std::move(summary));
}

void TicketCheckScreen::show_save_failure()
{
    _display_status(QStringLiteral(
        "チケットを保存できませんでした。次の変更の後と終了する時にもう一度保存します。"));
}

void TicketCheckScreen::_display_status(const QString& message)
{
    // As on the data management screen, readers are told every message.
    _label_status->show_message(message);
}
