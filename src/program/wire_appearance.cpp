#include "appearance/background_window.h"
#include "appearance/colours.h"
#include "appearance/skins.h"
#include "appearance/transparency.h"
#include "appearance/transparency_window.h"
#include "program/feature_wiring.h"
#include "program/menu_wiring.h"
#include "notes/main_window.h"

#include <QAction>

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
  OnMenuItem(window, QStringLiteral("主题切换"), [] { ApplySkin(true); });
  for (int index = 1; index <= kSkinCount; ++index)
    OnMenuItem(window, QStringLiteral("主题%1").arg(index), [index] { ApplySkin(false, index, true); });

  // "界面"
  OnMenuItem(window, QStringLiteral("透明度"),
             [main] { OpenTransparencyWindow(main, main->backgroundWindow(), [main] { main->SaveCurrentNote(); }); });
  const std::pair<const char16_t*, ColourCommand> colourItems[] = {
      {u"列表文字", ColourCommand::ListText},
      {u"列表背景", ColourCommand::ListBackground},
      {u"编辑背景", ColourCommand::EditorBackground},
      {u"编辑文字", ColourCommand::EditorText},
  };
  for (const auto& [caption, command] : colourItems)
    OnMenuItem(window, QString::fromUtf16(caption),
               [main, command] { RunColourCommand(command, main, main->editor(), main->noteList()); });
  OnMenuItemTicked(window, QStringLiteral("背景窗口"), [main](QAction* item, bool shown) {
    SetBackgroundWindowShown(item, main->backgroundWindow(), shown);
    main->LayoutMainWindow();
    main->DockSideWindows();
  });
  OnMenuItemTicked(window, QStringLiteral("表头隐藏"),
                   [main](QAction* item, bool hidden) { SetHeaderHidden(item, main->noteList(), hidden); });
  OnMenuItemTicked(window, QStringLiteral("边框隐藏"),
                   [main](QAction* item, bool hidden) { SetBorderHidden(item, main->noteList(), hidden); });
}
