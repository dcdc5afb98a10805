/*
 * Installs a message presenter that shows the skin's dialog in the current language's small font,
 * and clears it on destruction; the captured `context` must outlive this object.
 */
#include "app/skinned_messages.h"

#include "app/app_context.h"
#include "platform/ui/message_box.h"
#include "skin/message_dlg.h"

namespace zantor::app {

SkinnedMessages::SkinnedMessages(const AppContext& context) {
    ui::setMessagePresenter(
        [&context](QWidget* parent, const QString& text, const QString& detail) {
            skin::ShowSkinnedMessage(context.paths.skinsDir(), text, detail,
                                     context.fonts.small.of(context.settings.language), parent);
        });
}

SkinnedMessages::~SkinnedMessages() {
    ui::setMessagePresenter({});
}

} // namespace zantor::app
