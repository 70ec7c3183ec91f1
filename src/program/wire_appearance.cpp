/*
 * Connects the appearance features to the main window. It sets the window's hooks for skins, the
 * background window, stored colours and transparency, and it connects the "主题" and "界面" menu
 * items. The handlers capture the window by pointer.
 */
#include "appearance/background_window.h"
#include "appearance/colours.h"
#include "appearance/skins.h"
#include "appearance/transparency.h"
#include "appearance/transparency_window.h"
#include "program/feature_wiring.h"
#include "program/menu_wiring.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"

#include <QAction>

void WireAppearance(MainWindow& window) {
  MainWindowHooks& hooks = window.hooks();
  MainWindow* main = &window;

  // Unlike the skin menu items below, the hook passes SkinStoring::Quiet; the items leave that
  // argument at its default.
  hooks.applySkin = [](int index) { ApplySkin(false, index, true, SkinStoring::Quiet); };
  hooks.createBackgroundWindow = [](QWidget* mainWindow) -> QWidget* { return CreateBackgroundWindow(mainWindow); };
  hooks.applyStoredColours = [main] {
    ApplyStoredColours(main->editor(), main->noteList(), main->Item(items::kHideHeader),
                       main->Item(items::kHideBorder));
  };
  hooks.applyTransparency = [](QWidget* target) { ApplyTransparency(target); };

  // "主题"
  OnMenuItem(window, items::kNextSkin, [] { ApplySkin(true); });
  // Skin items are numbered from 1 through kSkinCount, and each handler captures its own index.
  for (int index = 1; index <= kSkinCount; ++index)
    OnMenuItem(window, items::SkinItem(index), [index] { ApplySkin(false, index, true); });

  // "界面"
  OnMenuItem(window, items::kTransparency,
             [main] { OpenTransparencyWindow(main, main->backgroundWindow(), [main] { main->SaveCurrentNote(); }); });
  // The four colour items share one handler and differ only in the ColourCommand they pass.
  const std::pair<const char*, ColourCommand> colourItems[] = {
      {items::kListTextColour, ColourCommand::ListText},
      {items::kListBackgroundColour, ColourCommand::ListBackground},
      {items::kEditorBackgroundColour, ColourCommand::EditorBackground},
      {items::kEditorTextColour, ColourCommand::EditorText},
  };
  for (const auto& [name, command] : colourItems)
    OnMenuItem(window, name, [main, command] { RunColourCommand(command, main, main->editor(), main->noteList()); });
  // After the background window is shown or hidden, the main window is laid out again, and only
  // then are its side windows docked.
  OnMenuItemTicked(window, items::kShowBackground, [main](QAction* item, bool shown) {
    SetBackgroundWindowShown(item, main->backgroundWindow(), shown);
    main->LayoutMainWindow();
    main->DockSideWindows();
  });
  OnMenuItemTicked(window, items::kHideHeader,
                   [main](QAction* item, bool hidden) { SetHeaderHidden(item, main->noteList(), hidden); });
  OnMenuItemTicked(window, items::kHideBorder,
                   [main](QAction* item, bool hidden) { SetBorderHidden(item, main->noteList(), hidden); });
}
