#pragma once

#include "skin/function_menu.h"
#include "skin/skin_images.h"

#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

namespace zantor::skin {

// The images of one level of the drop-down menu; the mask's height / imageRows is the row height.
struct MenuImages {
    std::string_view mask, normal, over, down;
    int imageRows;
};
inline constexpr MenuImages kFirstLevelImages{image::kMenuMask, image::kMenuNormal,
                                              image::kMenuOver, image::kMenuDown, kMenuRows};
inline constexpr MenuImages kSecondLevelImages{image::kSubMenuMask, image::kSubMenuNormal,
                                               image::kSubMenuOver, image::kSubMenuDown,
                                               kSubMenuRows};

// A skinned list of rows: every row painted from the normal image, the hovered one from the over
// image (the down image while the left button is held), with its text centred in white. The
// window is as wide as the images and as high as its rows plus one pixel line.
class SkinMenuWindow : public QWidget {
public:
    SkinMenuWindow(const std::string& skinsDir, const MenuImages& images,
                   const std::vector<std::string>& texts, const QFont& font, QWidget* parent,
                   Qt::WindowFlags flags);

    int rowCount() const { return int(texts_.size()); }
    int rowWidth() const { return width_; }
    int rowHeight() const { return rowHeight_; }
    int row() const { return row_; }
    bool pressed() const { return pressed_; }
    int paintCount() const { return paints_; }
    // Row r (1...rowCount) and its centre, in this window's coordinates.
    QRect rowRect(int r) const;
    QPoint rowCentre(int r) const;
    // The rows with their closing pixel line: the whole window unless it has clear margins.
    QRect rowsRect() const;

    // Clear bands of these heights above and below the rows: nothing is drawn there and the
    // pointer goes through to what lies below. For a popup the compositor places by one point:
    // a band makes the popup flip around a larger area. Called before the window is shown.
    void setClearMargins(int top, int bottom);

    QString rowText(int r) const;
    QStringList rowTexts() const;

    // The row under a point of this window becomes the hovered one; repaints only on a change.
    void hoverAt(QPoint local);
    // Row r (1...rowCount, or kNoRow) becomes the hovered one, as the keyboard moves it.
    void setRow(int r);
    void setPressed(bool pressed);
    // Row r (1...rowCount) carries a check mark: the function chosen now; kNoRow for none.
    void setMarkedRow(int r);
    int markedRow() const { return marked_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The hovered row changed (pointer or keyboard).
    virtual void rowChanged() {}

private:
    QImage normal_, over_, down_;
    int width_ = 0, rowHeight_ = 0;
    int marginTop_ = 0, marginBottom_ = 0;
    std::vector<QString> texts_;
    QFont font_;
    int row_ = kNoRow;
    int marked_ = kNoRow;
    bool pressed_ = false;
    int paints_ = 0;
};

// The rectangle of `size` at `topLeft`, moved into the available area of the screen there so that
// a window opened near a screen edge stays reachable.
QRect placeOnScreen(QPoint topLeft, QSize size);

// The device pixel ratio a window opened by `owner` (or by none) is drawn at: which skin
// pictures it takes.
double devicePixelRatioOf(const QWidget* owner);

// Whether the compositor places popups, relative to their parent window: so on Wayland, where a
// window knows neither its own place on the screen nor the screen's edges around it.
bool compositorPlacesPopups();

} // namespace zantor::skin
