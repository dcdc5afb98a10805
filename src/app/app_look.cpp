/*
 * Gives the whole application the skin's look. It switches the widget style to Fusion when Fusion
 * can be created, and installs a palette built from the fixed role table. Text, window text and
 * button text are then greyed for the disabled group only.
 */
#include "app/app_look.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include <array>

namespace zantor::app {
namespace {

// Pairs a palette role with the colour it gets in every colour group.
struct RoleColour {
    QPalette::ColorRole role;
    QColor colour;
};

// The colours of the skin's images: graphite panels, near-black fields, light text, cyan accent.
const std::array<RoleColour, 19> kRoles{{
    {QPalette::Window, QColor(30, 36, 43)},
    {QPalette::WindowText, QColor(226, 231, 236)},
    {QPalette::Base, QColor(16, 20, 25)},
    {QPalette::AlternateBase, QColor(26, 31, 37)},
    {QPalette::Text, QColor(226, 231, 236)},
    {QPalette::PlaceholderText, QColor(120, 130, 140)},
    {QPalette::Button, QColor(42, 50, 59)},
    {QPalette::ButtonText, QColor(226, 231, 236)},
    {QPalette::BrightText, QColor(255, 255, 255)},
    {QPalette::Light, QColor(72, 84, 96)},
    {QPalette::Midlight, QColor(56, 66, 77)},
    {QPalette::Mid, QColor(36, 43, 51)},
    {QPalette::Dark, QColor(18, 22, 27)},
    {QPalette::Shadow, QColor(0, 0, 0)},
    {QPalette::Highlight, QColor(22, 128, 172)},
    {QPalette::HighlightedText, QColor(255, 255, 255)},
    {QPalette::Link, QColor(41, 182, 232)},
    {QPalette::ToolTipBase, QColor(30, 36, 43)},
    {QPalette::ToolTipText, QColor(226, 231, 236)},
}};
// Used only in the Disabled group, for the three text roles.
const QColor kDisabledText(110, 118, 126);

} // namespace

void applySkinLook(QApplication& app) {
    // Fusion draws everything from the palette, so the dialogs take the skin's colours.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // The style step is skipped when Fusion cannot be created, but the palette is still installed.
    // It starts from a default palette, so any role missing from the table keeps its default
    // colour.
    QPalette palette;
    for (const RoleColour& entry : kRoles)
        palette.setColor(entry.role, entry.colour);
    // Runs after the table loop because setColor without a group sets every group, including
    // Disabled. In the other order the table's light text would overwrite the grey.
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, kDisabledText);
    app.setPalette(palette);
}

} // namespace zantor::app
