// The main window from the keyboard: Tab and Shift+Tab between groups of hot spots, the arrow
// keys within a group, Space and Enter to click, a ring around the hot spot the keyboard is on;
// and what assistive technology is told of it.
#include "app/gmouse_dlg.h"

#include "app/page_accessible.h"
#include "app/qt_rect.h"
#include "app/tray_controller.h"
#include "config/mouse_config.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QPainter>

#include <array>

namespace zantor::app {
namespace {

struct KeyMove {
    int key;
    SpotMove move;
};
constexpr std::array kArrowMoves{
    KeyMove{Qt::Key_Right, SpotMove::Next},
    KeyMove{Qt::Key_Down, SpotMove::Next},
    KeyMove{Qt::Key_Left, SpotMove::Previous},
    KeyMove{Qt::Key_Up, SpotMove::Previous},
};

// On a slider the arrow keys move its value, Page Up and Page Down by ten, Home and End to
// its ends; Space and Enter leave it.
struct SliderKey {
    int key;
    int step;
};
constexpr std::array kSliderKeys{
    SliderKey{Qt::Key_Right, 1},
    SliderKey{Qt::Key_Up, 1},
    SliderKey{Qt::Key_Left, -1},
    SliderKey{Qt::Key_Down, -1},
    SliderKey{Qt::Key_PageUp, 10},
    SliderKey{Qt::Key_PageDown, -10},
    SliderKey{Qt::Key_Home, -kMaxFireTime},
    SliderKey{Qt::Key_End, kMaxFireTime},
};

// Yellow on a dark edge: seen on the skin's light and dark parts alike.
constexpr QColor kRingColour{255, 214, 0};
constexpr QColor kRingEdge{0, 0, 0};

bool sameSpot(const PageSpot& a, const PageSpot& b) {
    return a.layout == b.layout && a.entry == b.entry;
}

} // namespace

std::vector<PageSpot> CKOV_GMouseDlg::spots() const {
    const Settings& s = ctx_.settings;
    return pageSpots(
        PaintInput{state_, s.config, ctx_.layout, s.macros, s.currentConfig, s.language});
}

void CKOV_GMouseDlg::focusSpot(int index) {
    const auto all = spots();
    if (index < 0 || index >= int(all.size()))
        return;
    focusSpot_ = index;
    focusRingShown_ = true;
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    update();
    PageAccessible::follow(this);
}

void CKOV_GMouseDlg::moveFocus(SpotMove move) {
    const int next = moveSpotFocus(spots(), focusSpot_, move);
    if (next >= 0)
        focusSpot(next);
}

void CKOV_GMouseDlg::activateSpot(int index) {
    const auto before = spots();
    if (index < 0 || index >= int(before.size()))
        return;
    const PageSpot spot = before[std::size_t(index)];
    const QPoint centre((spot.rect.left + spot.rect.right) / 2,
                        (spot.rect.top + spot.rect.bottom) / 2);
    closeFunctionMenu();
    // As a click at the spot's centre: its press, then its release over the same spot.
    state_.hovers = hoversOf(spot);
    spotActivation_ = true;
    carryOut(decidePress(state_.page, state_.hovers), centre);
    carryOut(decideRelease(state_.page, state_.hovers.main), centre);
    spotActivation_ = false;
    state_.hovers = {};
    // Stay on the same spot where the page still has it (a page tab, a choice in a row).
    const auto after = spots();
    int kept = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (sameSpot(after[i], spot))
            kept = int(i);
    focusSpot_ = after.empty() ? -1 : kept;
    update();
    PageAccessible::follow(this);
}

void CKOV_GMouseDlg::stepSlider(int step) {
    carryOut(Click{Command::StepFireTime, step}, {});
    update();
    PageAccessible::follow(this);
}

void CKOV_GMouseDlg::activateSpotSoon(int index) {
    const auto all = spots();
    if (index < 0 || index >= int(all.size()))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, spot = all[std::size_t(index)]] {
            // The spot asked for, wherever the page has it now.
            const auto now = spots();
            for (std::size_t i = 0; i < now.size(); ++i)
                if (sameSpot(now[i], spot)) {
                    activateSpot(int(i));
                    return;
                }
        },
        Qt::QueuedConnection);
}

void CKOV_GMouseDlg::openWindowMenu(QPoint globalPosition, skin::OpenedBy by) {
    if (!tray_ || macroPanel_.recording() || ended_)
        return;
    closeFunctionMenu();
    tray_->openMenu(globalPosition, by);
}

QPoint CKOV_GMouseDlg::keyboardMenuPoint() const {
    const auto all = spots();
    if (hasFocus() && focusSpot_ >= 0 && focusSpot_ < int(all.size())) {
        const skin::Rect& r = all[std::size_t(focusSpot_)].rect;
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    if (const QWidget* control = focusWidget(); control && control != this && isAncestorOf(control))
        return control->mapTo(this, control->rect().center());
    return rect().center();
}

void CKOV_GMouseDlg::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        openWindowMenu(mapToGlobal(keyboardMenuPoint()), skin::OpenedBy::Keyboard);
        return;
    }
    // A right click on the skin; not outside the window's shape.
    if (shape_.region.contains(event->pos()))
        openWindowMenu(event->globalPos(), skin::OpenedBy::Pointer);
}

bool CKOV_GMouseDlg::spotKey(int key) {
    if (!hasFocus())
        return false;
    const auto all = spots();
    if (focusSpot_ >= 0 && focusSpot_ < int(all.size()) &&
        all[std::size_t(focusSpot_)].role == SpotRole::Slider) {
        for (const SliderKey& k : kSliderKeys)
            if (k.key == key) {
                stepSlider(k.step);
                return true;
            }
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    for (const KeyMove& m : kArrowMoves)
        if (m.key == key) {
            moveFocus(m.move);
            return true;
        }
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (focusSpot_ < 0)
            moveFocus(SpotMove::NextGroup);
        else
            activateSpot(focusSpot_);
        return true;
    }
    return false;
}

bool CKOV_GMouseDlg::focusNextPrevChild(bool next) {
    // From a real control (the macro editor's) Tab goes on through the controls as usual.
    if (!hasFocus() || macroPanel_.recording())
        return QWidget::focusNextPrevChild(next);
    const auto all = spots();
    const int moved =
        moveSpotFocus(all, focusSpot_, next ? SpotMove::NextGroup : SpotMove::PreviousGroup);
    // Past the last group (or before the first) on the advanced page, on to its controls.
    const bool wrapped = focusSpot_ >= 0 && (next ? moved < focusSpot_ : moved > focusSpot_);
    if (wrapped && state_.page == Page::Advanced)
        return QWidget::focusNextPrevChild(next);
    focusSpot(moved);
    return true;
}

void CKOV_GMouseDlg::focusInEvent(QFocusEvent* event) {
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        focusSpot_ = moveSpotFocus(spots(), -1,
                                   event->reason() == Qt::TabFocusReason ? SpotMove::NextGroup
                                                                         : SpotMove::PreviousGroup);
        focusRingShown_ = focusSpot_ >= 0;
    }
    // The toolkit tells of the window as focused once this returns: the hot spot the keyboard is
    // on is told after that (Tab back from a field, back from a menu or a dialog), or a screen
    // reader would read the frame last.
    if (focusRingShown_ && focusSpot_ >= 0)
        PageAccessible::tellFocusSoon(this);
    QWidget::focusInEvent(event);
    update();
}

void CKOV_GMouseDlg::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void CKOV_GMouseDlg::paintFocusRing(QPainter& painter) {
    if (!focusRingShown_ || !hasFocus())
        return;
    const auto all = spots();
    if (focusSpot_ < 0 || focusSpot_ >= int(all.size()))
        return;
    const QRect r = clippedRect(all[std::size_t(focusSpot_)].rect, rect()).adjusted(-2, -2, 1, 1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kRingEdge, 1));
    painter.drawRect(r.adjusted(-1, -1, 1, 1));
    painter.drawRect(r.adjusted(2, 2, -2, -2));
    painter.setPen(QPen(kRingColour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(r.adjusted(1, 1, 0, 0));
}

} // namespace zantor::app
