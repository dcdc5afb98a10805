#include "skin/kov_menu.h"

#include "platform/ui/menu_at_point.h"

#include "skin/kov_menu_accessible.h"
#include "skin/menu_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace zantor::skin {
namespace {

constexpr int kWidthPerCharacter = 8;
constexpr int kRowHeight = 20;
constexpr int kSeparatorHeight = 1;
constexpr int kTextIndent = 10;
constexpr int kSeparatorIndent = 25;
// The submenu arrow sits in the row's last pixels, over the blanks a text ends with.
constexpr int kArrowWidth = 8, kArrowMargin = 1;
// Space above and below the text of a row in a larger font.
constexpr int kRowTextMargin = 2;
// Teal rows; the highlighted row a blue-to-cyan gradient inside a one-pixel outline.
constexpr QColor kRowColour(0, 120, 153);
constexpr QColor kOutlineColour(0, 0, 0);
constexpr QColor kGradientTop(0, 0, 255), kGradientBottom(0, 255, 255);
// The separator's raised edge: red above and left, blue below and right.
constexpr QColor kSeparatorLight(255, 0, 0), kSeparatorDark(0, 0, 255);

// One line of the highlight: each component moves from the top colour by a whole step per line,
// the step being the colour's span over the inner height, truncated.
QColor gradientLine(int line, int innerHeight) {
    const auto component = [&](int top, int bottom) {
        const int step = int(double(bottom - top) / double(innerHeight));
        return top + step * line;
    };
    return QColor(component(kGradientTop.red(), kGradientBottom.red()),
                  component(kGradientTop.green(), kGradientBottom.green()),
                  component(kGradientTop.blue(), kGradientBottom.blue()));
}

// Fusion underneath, with our rows, and neither frame nor margins of its own.
class KovMenuStyle final : public QProxyStyle {
public:
    KovMenuStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type == CT_MenuItem)
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
                return fitted(entryOf(*item), item->fontMetrics);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const MenuEntry entry = entryOf(*item);
        CKovMenu::DrawItem(*painter, item->rect, entry, item->state & State_Selected);
        if (entry.id == kSubmenu) {
            QStyleOption arrow = *option;
            arrow.rect = QRect(item->rect.right() - kArrowMargin - kArrowWidth + 1,
                               item->rect.top(), kArrowWidth, item->rect.height());
            arrow.palette.setColor(QPalette::ButtonText, Qt::white);
            arrow.palette.setColor(QPalette::WindowText, Qt::white);
            arrow.palette.setColor(QPalette::Text, Qt::white);
            proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameMenu)
            return;
        if (element == PE_PanelMenu) { // shows only left of a separator
            painter->fillRect(option->rect, kRowColour);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
        case PM_MenuPanelWidth:
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuDesktopFrameWidth:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

private:
    // The item's fixed size, wider or higher only where the menu's font would not fit in it, so
    // that no text is cut (a third-level "Down" is 32 pixels wide by the character count).
    static QSize fitted(const MenuEntry& entry, const QFontMetrics& metrics) {
        const QSize fixed = CKovMenu::MeasureItem(entry);
        if (entry.id == 0) // an item with no width would be left out of the menu
            return QSize(std::max(fixed.width(), kSeparatorIndent + 1), fixed.height());
        const int text = kTextIndent + metrics.horizontalAdvance(visibleText(entry.text)) +
                         (entry.id == kSubmenu ? kArrowWidth + kArrowMargin : 0);
        return QSize(std::max(fixed.width(), text),
                     std::max(fixed.height(), metrics.height() + 2 * kRowTextMargin));
    }
    static QString visibleText(QString text) {
        return text.remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0).trimmed();
    }
    static MenuEntry entryOf(const QStyleOptionMenuItem& item) {
        if (item.menuItemType == QStyleOptionMenuItem::Separator)
            return MenuEntry{QString(), 0};
        return MenuEntry{item.text,
                         item.menuItemType == QStyleOptionMenuItem::SubMenu ? kSubmenu : 1};
    }
};

// Highlights `item` of `menu` in one step, as an arrow key would; the menu tells assistive
// technology of it. A heading's sub-menu stays shut: setActiveAction opens the sub-menu of the
// item it highlights at once, unless the item has none at that moment.
void highlight(QMenu& menu, QAction* item) {
    QMenu* submenu = item->menu();
    if (submenu)
        item->setMenu(static_cast<QMenu*>(nullptr));
    menu.setActiveAction(item);
    if (submenu)
        item->setMenu(submenu);
}

// A menu of ours: a typed letter jumps to the next item starting with it, without choosing it
// or opening its submenu; Return does that. Its items are named without the blanks their texts
// end with; those widen the item, as drawn.
class KovPopup final : public QMenu {
public:
    using QMenu::QMenu;

    static constexpr const char* kDrawnText = "kovText";

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
        QMenu::initStyleOption(option, action);
        if (const QVariant drawn = action->property(kDrawnText); drawn.isValid())
            option->text = drawn.toString();
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (isJumpLetter(event->text(), event->modifiers()) && jumpTo(event->text())) {
            event->accept();
            return;
        }
        QMenu::keyPressEvent(event);
    }

private:
    bool jumpTo(const QString& letter) {
        QList<QAction*> items;
        QStringList texts;
        for (QAction* action : actions())
            if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
                items.push_back(action);
                texts.push_back(action->text());
            }
        const int from = int(items.indexOf(activeAction()));
        const int to = nextItemStartingWith(texts, from, letter);
        if (to < 0)
            return false;
        if (items[to] != activeAction())
            highlight(*this, items[to]);
        return true;
    }
};

} // namespace

QAction* execMenu(QMenu& menu, QPoint at, OpenedBy by, ui::MenuPoint point) {
    // Opened by the keyboard, the first item is highlighted once the menu shows.
    if (by == OpenedBy::Keyboard)
        QMetaObject::invokeMethod(
            &menu,
            [menu = &menu] {
                for (QAction* item : menu->actions())
                    if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
                        if (menu->isVisible() && menu->activeAction() != item)
                            highlight(*menu, item);
                        return;
                    }
            },
            Qt::QueuedConnection);
    return ui::execMenuAtPoint(menu, at, point);
}

CKovMenu::CKovMenu() : style_(std::make_unique<KovMenuStyle>()) {}
CKovMenu::~CKovMenu() = default;

QSize CKovMenu::MeasureItem(const MenuEntry& entry) {
    return QSize(kWidthPerCharacter * int(entry.text.size()),
                 entry.id == 0 ? kSeparatorHeight : kRowHeight);
}

void CKovMenu::DrawItem(QPainter& painter, const QRect& rect, const MenuEntry& entry,
                        bool selected) {
    painter.save();
    if (entry.id == 0) {
        const QRect edge = rect.adjusted(kSeparatorIndent, 0, 0, 0);
        // Top and left first, then bottom and right over them, as a raised frame is drawn: a
        // one-pixel row ends up in the dark colour.
        painter.fillRect(QRect(edge.left(), edge.top(), edge.width() - 1, 1), kSeparatorLight);
        painter.fillRect(QRect(edge.left(), edge.top(), 1, edge.height() - 1), kSeparatorLight);
        painter.fillRect(QRect(edge.right(), edge.top(), 1, edge.height()), kSeparatorDark);
        painter.fillRect(QRect(edge.left(), edge.bottom(), edge.width(), 1), kSeparatorDark);
        painter.restore();
        return;
    }
    if (!selected) {
        painter.fillRect(rect, kRowColour);
    } else {
        painter.setPen(kOutlineColour);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        const QRect inner = rect.adjusted(1, 1, -1, -1);
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            painter.fillRect(QRect(inner.left(), y, inner.width(), 1),
                             gradientLine(y - inner.top(), inner.height()));
    }
    painter.setPen(Qt::white);
    painter.drawText(rect.adjusted(kTextIndent, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, entry.text);
    painter.restore();
}

void CKovMenu::load(std::span<const MenuItemResource> resource, int language) {
    entries_.clear();
    menus_.clear();
    popup_ = nullptr;
    // The open menu of each level while walking the items in order.
    std::vector<QMenu*> levels;
    for (const MenuItemResource& item : resource) {
        if (int(entries_.size()) == kMaxEntries)
            break;
        entries_.push_back(
            MenuEntry{QString::fromUtf8(item.text.data(), qsizetype(item.text.size())), item.id});
        if (item.level == 0) {
            levels.clear();
            continue;
        }
        levels.resize(std::size_t(item.level)); // the parent's level and above stay open
        QMenu* parent = levels[std::size_t(item.level - 1)];
        if (!parent) {
            menus_.push_back(std::make_unique<KovPopup>());
            parent = menus_.back().get();
            parent->setStyle(style_.get());
            levels[std::size_t(item.level - 1)] = parent;
            if (!popup_)
                popup_ = parent;
        }
        const QString text = entries_.back().text;
        QAction* added = nullptr;
        if (item.id == kSubmenu) {
            menus_.push_back(std::make_unique<KovPopup>(text.trimmed()));
            QMenu* submenu = menus_.back().get();
            submenu->setStyle(style_.get());
            added = parent->addMenu(submenu);
            describeSubmenuHeading(added, submenuHint(language));
            levels.push_back(submenu);
        } else if (item.id == 0) {
            parent->addSeparator();
        } else {
            added = parent->addAction(text.trimmed());
            added->setData(item.id);
        }
        if (added && added->text() != text)
            added->setProperty(KovPopup::kDrawnText, text);
    }
}

void LoadPopupMenus(CKovMenu& contextMenu, CKovMenu& trayMenu, int language) {
    if (language != 0) {
        contextMenu.load(kContextMenuEnglish, language);
        trayMenu.load(kTrayMenuEnglish, language);
    } else {
        contextMenu.load(kContextMenuKorean, language);
        trayMenu.load(kTrayMenuKorean, language);
    }
}

} // namespace zantor::skin
