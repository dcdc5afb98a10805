#pragma once

#include "skin/function_menu.h"
#include "skin/menu_keys.h"
#include "skin/menu_window.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zantor::skin {

// What the drop-down menu shows, taken when it opens.
struct MenuContent {
    std::string skinsDir;
    QFont font; // the small font of the interface language
    FunctionNames functionNames;
    std::vector<std::string> userMacroNames;
    int currentCode = 0; // the function the button has now: its rows carry a check mark
    int language = 1;    // of the interface: what a heading says of itself
};

// The second-level menu of one heading. It never takes the pointer or the keyboard: the
// first-level menu holds both and hands it the events over its rows. A window of its own beside
// the first level, or (where the compositor places popups) a part of a wider one.
class CSubMenuDlg final : public SkinMenuWindow {
public:
    CSubMenuDlg(const MenuContent& content, const SubMenu& menu, QWidget* parent,
                Qt::WindowFlags flags, std::function<void()> rowChanged);

    const SubMenu& menu() const { return menu_; }
    // A release over the window: the code of the row under it, if any.
    std::optional<int> releaseAt(QPoint local);

protected:
    void rowChanged() override;

private:
    SubMenu menu_;
    std::function<void()> rowChanged_;
};

// The first-level drop-down menu of a button slot: a popup that closes on a choice, on Esc and
// on a press outside it (and outside its second-level menu). A choice is handed to `choose`;
// the menu saves and sends nothing. It deletes itself once closed.
//
// By keyboard: Up and Down (Tab, Shift+Tab) move, Right or Return open a heading's second level
// with the keyboard in it, Left or Esc go back, Return chooses, and a letter jumps to the next
// row starting with it. To assistive technology it is a popup menu of items (a heading's items
// are those of its second level), whose highlighted item has the focus.
class CMenuDlg final : public SkinMenuWindow {
    Q_OBJECT
public:
    using Choose = std::function<void(int code)>;

    CMenuDlg(MenuContent content, Choose choose, QWidget* owner);
    ~CMenuDlg() override;

    // Shows the menu under `slot` (screen coordinates), its left edge at the slot's; where the
    // compositor places popups, above the slot when there is no room below. Opened by the
    // keyboard, the row of the function chosen now (or the first) is highlighted.
    void openBelow(QRect slot, OpenedBy by = OpenedBy::Pointer);
    CSubMenuDlg* subMenu() const { return sub_; }

    // Rows as assistive technology reads them: `heading` 0 is this menu, a heading row its
    // second-level menu, open or not.
    int rowCountOf(int heading) const;
    QString textOf(int heading, int row) const;
    int language() const { return content_.language; }
    bool isMarked(int heading, int row) const;
    // The row the pointer or the keyboard is on, on the level it is on.
    bool isHighlighted(int heading, int row) const;
    // A row's action: a function chooses it, a heading opens its second level.
    void activate(int heading, int row);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void rowChanged() override;

private:
    bool inSubMenu() const;
    void moveRow(int step);
    void jumpTo(const QString& letter);
    // Opens the hovered heading's second level with its first row highlighted.
    void enterSubMenu();
    void leaveSubMenu();
    void chooseCode(int code);
    // Tells assistive technology which row is highlighted now.
    void announce();
    // Opens, replaces or closes the second-level menu to match the hovered row.
    void syncSubMenu();
    // The second level beside this menu, at its heading's offset: placed by us on
    // X11, where it opens on the left of this menu near the screen's right edge; a popup placed
    // by the compositor, which flips it to the left there, elsewhere.
    void placeSubMenu(const SubMenu& menu);
    void closeSubMenu();
    // The second level's rows, in screen coordinates; empty while none is shown.
    QRect subMenuRect() const;
    bool overSubMenu(QPoint global) const;
    void closeAndReplay(const QMouseEvent& event);
    // The row under the pointer takes over: after a move that was no aim at the second level,
    // or once the aim's grace ran out.
    void followPointer();

    MenuContent content_;
    Choose choose_;
    QPointer<CSubMenuDlg> sub_;
    bool pressSeen_ = false;     // the release of the press that opened the menu is not a choice
    QPoint lastPointer_{-1, -1}; // in this window's coordinates
    QTimer aimGrace_;
};

} // namespace zantor::skin
