/*
 * Draws a page off screen. composePage makes a transparent image in device pixels, clips painting
 * to the window's shape and hands renderPlan the plan built from the settings and page state.
 * renderPageToFile loads the home's configuration, fonts, skin layouts and macro libraries in that
 * order, then composes the chosen page with a fixed preview look. It adds the macro editor's
 * controls on the advanced page, saves a PNG and returns an exit status.
 */
#include "app/render_page.h"

#include "app/app_context.h"
#include "app/app_options.h"
#include "app/editable_list_box.h"
#include "app/lighting_preview.h"
#include "app/macro_editor_controls.h"
#include "app/page_plan.h"
#include "app/page_renderer.h"
#include "app/skin_image_cache.h"
#include "app/window_shape.h"
#include "platform/message/user_messages.h"
#include "skin/skin_loader.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <cstdio>

namespace zantor::app {

QImage composePage(const AppContext& context, const PageState& state, SkinImageCache& images,
                   const WindowShape& shape, qreal devicePixelRatio) {
    // A 400x300 window at ratio 1.5 gives a 600x450 image; setting the image's ratio lets all
    // painting below stay in window coordinates.
    QImage image((QSizeF(shape.size) * devicePixelRatio).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    // The cache is switched to the same ratio before any picture is fetched, so it picks the
    // picture scale that fits this image.
    images.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    // At a ratio such as 1.5 pictures are scaled by a non-whole factor, so smooth filtering is
    // turned on; whole ratios keep plain sampling.
    if (devicePixelRatio != std::round(devicePixelRatio))
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRegion(shape.region);
    const Settings& s = context.settings;
    const PaintInput input{state, s.config, context.layout, s.macros, s.currentConfig, s.language};
    renderPlan(painter, planPage(input), images, context.fonts.small.of(s.language), shape.size);
    return image;
}

namespace {

// The macro editor's controls as the advanced page shows them, drawn over its image.
void paintEditorControls(AppContext& context, const WindowShape& shape, QImage& image) {
    // The window is never shown: it only hosts the real controls so they can be placed and laid
    // out at the page's size.
    QWidget window;
    window.resize(shape.size);
    MacroEditorControls controls(&window);
    controls.place(context.layout, window.rect());
    controls.setFont(context.fonts.small.of(context.settings.language));
    macro::MacroEditor editor(context.settings.macros, context.settings.macroLock,
                              [&context] { return int(context.settings.language); });
    editor.workOnLastEvent();
    editor.refresh();
    controls.show(editor.view());
    controls.setVisible(true);
    QPainter painter(&image);
    painter.setClipRegion(shape.region);
    // Each control renders at its position within the host window, which equals its place in the
    // image's window coordinates.
    for (QWidget* control :
         {static_cast<QWidget*>(controls.repeatField), static_cast<QWidget*>(controls.nameField),
          static_cast<QWidget*>(controls.macroList), static_cast<QWidget*>(controls.eventList)})
        control->render(&painter, control->pos());
}

} // namespace

int renderPageToFile(const AppOptions& options) {
    auto paths = AppPaths::homeFor(AppPaths::runningExecutable(), options.home);
    if (!paths) {
        std::fprintf(stderr, "zantor: %s\n", paths.error().message.c_str());
        return kExitError;
    }
    AppContext context(std::move(*paths), std::make_unique<StderrMessages>(), nullptr);
    const std::string configFile = context.paths.configFile();
    // Only a file absent without a read failure counts as missing; a failing snapshot falls
    // through to loadStartupConfig, which reports the actual error.
    if (const auto file = context.profiles.snapshot(configFile);
        !file.exists() && !file.failure()) {
        std::fprintf(stderr, "zantor: no configuration file %s (is %s a ZANTOR home folder?)\n",
                     configFile.c_str(), context.paths.exeDir.c_str());
        return kExitError;
    }
    // There but unreadable: told as what it is (no permission, an I/O error), not as missing.
    if (const Status loaded = context.loadStartupConfig(); !loaded) {
        std::fprintf(stderr, "zantor: %s\n", loaded.error().message.c_str());
        return kExitError;
    }
    // The fonts have to be set before composePage, which draws with their small font.
    context.fonts = makeAppFonts(primaryScreenDpi());
    if (const Status loaded = skin::loadSkinLayouts(context.layout, context.profiles, context.paths,
                                                    context.settings.language);
        !loaded) {
        std::fprintf(stderr, "zantor: %s\n", loaded.error().message.c_str());
        return kExitError;
    }
    // A macro library that fails to load is reported, but the render goes on.
    if (const Status loaded = context.loadMacroLibraries(); !loaded)
        std::fprintf(stderr, "zantor: %s\n", loaded.error().message.c_str());

    // The preview look below is one nextPreviewLook step from the last cycle colour in its unlit
    // state, so it follows the configured lighting.
    PageState state;
    state.page = *options.render;
    // The preview as the animation shows it: lit by the first colour of a colour cycle.
    state.preview = nextPreviewLook(PreviewLook{.colour = kCycleColourCount - 1, .off = true},
                                    context.settings.config);
    SkinImageCache images(context.paths.skinsDir());
    const WindowShape shape = shapeFromMask(context.paths.maskFile(), context.layout);
    // As the screen shows it: at 2 (QT_SCALE_FACTOR=2) from the 2x pictures, twice the pixels.
    QImage image = composePage(context, state, images, shape, qApp->devicePixelRatio());
    if (state.page == Page::Advanced)
        paintEditorControls(context, shape, image);
    if (!image.save(QString::fromStdString(options.output), "PNG")) {
        std::fprintf(stderr, "zantor: cannot write %s\n", options.output.c_str());
        return kExitError;
    }
    return kExitOk;
}

} // namespace zantor::app
