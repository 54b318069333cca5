#include "ui/ReadBackAction.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>
#include <memory>
#include <utility>

#include "delivery/ReadBackCommand.h"
#include "platform/PlatformServices.h"
#include "ui/AppContext.h"

namespace alertwell {

QAction* AddReadBackAction(QWidget& window, AppContext& ctx, DeliveryHost& host,
                           std::function<bool(const MessageBoxDesign&)> loadAsNew) {
  PlatformServices* platform = ctx.platform;
  if (platform == nullptr || !platform->windows || !platform->keys || !platform->watch ||
      ctx.clipboard == nullptr || ctx.messages == nullptr) {
    return nullptr;
  }
  auto command = std::make_shared<ReadBackCommand>(ctx.settings, *platform->windows, *platform->keys,
                                                   *ctx.clipboard, *platform->watch, *ctx.messages,
                                                   host, std::move(loadAsNew));
  auto* action = new QAction(QStringLiteral("&Read back MsgBox call"), &window);
  action->setObjectName(QStringLiteral("actReadBack"));
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  action->setShortcutContext(Qt::WindowShortcut);
  action->setToolTip(QStringLiteral(
      "Reads the MsgBox call selected in Visual Basic, or on the clipboard, into the designer"));
  QObject::connect(action, &QAction::triggered, &window, [command] { command->Run(); });
  window.addAction(action);
  return action;
}

}  // namespace alertwell
