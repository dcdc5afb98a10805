#pragma once
// Dialogs for a benchmark: every one is answered with "cancel" at once.
#include "platform/ui/dialogs.h"

namespace zantor::bench {

class NoDialogs final : public ui::Dialogs {
public:
    std::optional<QColor> chooseColour(QWidget*, QColor) override { return std::nullopt; }
    std::optional<QString> chooseFileToOpen(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFileToSave(QWidget*, const QString&, const QString&,
                                            const QString&) override {
        return std::nullopt;
    }
    void message(QWidget*, const QString&, const QString&) override {}
    void openUrl(const QUrl&, std::function<void()>) override {}
};

} // namespace zantor::bench
