#include "appearance/background_window.h"
#include "appearance/colours.h"
#include "appearance/skins.h"
#include "appearance/transparency.h"
#include "appearance/transparency_window.h"
#include "program/feature_wiring.h"
#include "notes/main_window.h"

#include <QAction>
#include <QObject>

namespace {

void OnTriggered(QAction* item, QObject* context, std::function<void()> handler) {
  if (item) QObject::connect(item, &QAction::triggered, context, [handler = std::move(handler)] { handler(); });
}

// For the checkable items: the tick has already flipped when triggered(checked) arrives.
void OnToggled(QAction* item, QObject* context, std::function<void(QAction*, bool)> handler) {
  if (item)
    QObject::connect(item, &QAction::triggered, context,
                     [item, handler = std::move(handler)](bool checked) { handler(item, checked); });
}

}  // namespace

void WireAppearance(MainWindow& window) {
  MainWindowHooks& hooks = window.hooks();
  MainWindow* main = &window;

  hooks.applySkin = [](int index) { ApplySkin(false, index, true); };
  hooks.createBackgroundWindow = [](QWidget* mainWindow) -> QWidget* { return CreateBackgroundWindow(mainWindow); };
  hooks.applyStoredColours = [main] {
    ApplyStoredColours(main->editor(), main->noteList(), main->MenuItem(QStringLiteral("表头隐藏")),
                       main->MenuItem(QStringLiteral("边框隐藏")));
  };
  hooks.applyTransparency = [](QWidget* target) { ApplyTransparency(target); };

  // "主题"
  OnTriggered(window.MenuItem(QStringLiteral("主题切换")), main, [] { ApplySkin(true); });
  for (int index = 1; index <= kSkinCount; ++index)
    OnTriggered(window.MenuItem(QStringLiteral("主题%1").arg(index)), main, [index] { ApplySkin(false, index, true); });

  // "界面"
  OnTriggered(window.MenuItem(QStringLiteral("透明度")), main, [main] {
    OpenTransparencyWindow(main, main->backgroundWindow(), [main] { main->SaveCurrentNote(); });
  });
  const std::pair<const char16_t*, ColourCommand> colourItems[] = {
      {u"列表文字", ColourCommand::ListText},
      {u"列表背景", ColourCommand::ListBackground},
      {u"编辑背景", ColourCommand::EditorBackground},
      {u"编辑文字", ColourCommand::EditorText},
  };
  for (const auto& [caption, command] : colourItems)
    OnTriggered(window.MenuItem(QString::fromUtf16(caption)), main,
                [main, command] { RunColourCommand(command, main, main->editor(), main->noteList()); });
  OnToggled(window.MenuItem(QStringLiteral("背景窗口")), main, [main](QAction* item, bool shown) {
    SetBackgroundWindowShown(item, main->backgroundWindow(), shown);
    main->LayoutMainWindow();
    main->DockSideWindows();
  });
  OnToggled(window.MenuItem(QStringLiteral("表头隐藏")), main,
            [main](QAction* item, bool hidden) { SetHeaderHidden(item, main->noteList(), hidden); });
  OnToggled(window.MenuItem(QStringLiteral("边框隐藏")), main,
            [main](QAction* item, bool hidden) { SetBorderHidden(item, main->noteList(), hidden); });
}
