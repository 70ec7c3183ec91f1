#include "appearance/skins.h"

#include "appearance/look_setting.h"
#include "appearance/skin_base_style.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <array>

namespace {

// One skin: a palette of roles that the common sheet below is filled with. Gradients are allowed
// wherever a colour of a background is.
struct Skin {
  const char* window;   // window and dialog background
  const char* text;     // text on the window background
  const char* menuBar;  // menu bar background
  const char* menuBarText;
  const char* menuBarHover;  // a menu bar item under the mouse or open
  const char* menuBarHoverText;
  const char* menu;  // drop-down menus and tool tips
  const char* menuText;
  const char* accent;  // selection, the chosen menu item, slider fill
  const char* accentText;
  const char* border;
  const char* base;  // text boxes and lists
  const char* baseText;
  const char* list;  // the note list and other lists
  const char* listText;
  const char* header;  // list column headers
  const char* headerText;
  const char* status;  // status bar
  const char* statusText;
  const char* button;
  const char* buttonText;
  const char* buttonHover;
  const char* track;   // scroll bar and slider groove
  const char* handle;  // scroll bar handle
  const char* radius;  // corner radius in pixels
};

// clang-format off
static_assert(settings::kSkinIndexLimits.maximum == kSkinCount, "the skin index setting names every skin");

const std::array<Skin, kSkinCount> kSkins = {{
  // 1 Sky: white and pale blue, a blue status bar.
  {"#eef3f9", "#1f2d3d", "qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #ffffff,stop:1 #e3ebf5)", "#1f2d3d", "#d3e3f7", "#123a6b",
   "#ffffff", "#1f2d3d", "#2f7bd9", "#ffffff", "#c5d3e3", "#ffffff", "#1f2d3d", "#f2f6fb", "#1f2d3d",
   "#e9f0f8", "#30465f", "#2f7bd9", "#ffffff", "#f7faff", "#1f2d3d", "#e1ecfa", "#e6edf5", "#b3c4d8", "3"},
  // 2 Graphite: dark grey with an indigo accent.
  {"#2b2d31", "#e3e5e8", "#1e1f22", "#dbdee1", "#3a3c42", "#ffffff",
   "#313338", "#e3e5e8", "#5865f2", "#ffffff", "#42454c", "#383a40", "#e3e5e8", "#2b2d31", "#dbdee1",
   "#26282c", "#b5bac1", "#1e1f22", "#b5bac1", "#41434a", "#e3e5e8", "#4e5058", "#2b2d31", "#5c5f66", "4"},
  // 3 Forest: deep green bars over a moss-tinted window.
  {"#e9f0e6", "#22331f", "qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #467a4f,stop:1 #2f5637)", "#f1f7ef", "#5c9466", "#ffffff",
   "#f8fbf6", "#22331f", "#3f8f4f", "#ffffff", "#b9cdb3", "#fbfdf9", "#22331f", "#eef4eb", "#22331f",
   "#dde8d8", "#2f4a2b", "#2f5637", "#e4efe1", "#f3f8f1", "#22331f", "#dcebd6", "#dfe8db", "#9fb89a", "2"},
  // 4 Sakura: soft pinks, round corners.
  {"#fbf0f3", "#4d2633", "#f6d9e2", "#5a2a3a", "#eebccb", "#4d1a2b",
   "#fffafb", "#4d2633", "#d9577f", "#ffffff", "#ecc3cf", "#fffafb", "#4d2633", "#fdf1f5", "#4d2633",
   "#f8e3e9", "#7a3a4f", "#f3c7d4", "#5a2a3a", "#fff5f8", "#5a2a3a", "#f9dbe4", "#f6e4ea", "#e2a9bb", "8"},
  // 5 Ocean: teal bars, sea-glass window.
  {"#e3f2f3", "#133a40", "qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #13909f,stop:1 #0b6270)", "#ecfbfc", "#2aa9b8", "#ffffff",
   "#f7fcfc", "#133a40", "#12a3b5", "#ffffff", "#a9d3d8", "#f7fcfc", "#133a40", "#e8f5f6", "#133a40",
   "#d3ebee", "#1d5660", "#0b6270", "#dff5f7", "#f2fafb", "#133a40", "#d2eef1", "#d9eced", "#8fc3c9", "4"},
  // 6 Amber: warm sand and honey.
  {"#f5ecdc", "#3f2c12", "#e8d5b0", "#4a3418", "#dcc08a", "#3a2508",
   "#fffaf0", "#3f2c12", "#c77d1a", "#ffffff", "#d9c39b", "#fffaf0", "#3f2c12", "#f8efdd", "#3f2c12",
   "#efe0c3", "#5c4222", "#d9bf8f", "#4a3418", "#fdf6e8", "#4a3418", "#f3e2bf", "#efe3cc", "#cdb083", "3"},
  // 7 Midnight: navy night with a bright blue accent.
  {"#141b2d", "#d6def0", "#0d1322", "#c3cde4", "#1f2a44", "#ffffff",
   "#1b2438", "#d6def0", "#3b82f6", "#ffffff", "#2a3650", "#1b2438", "#d6def0", "#111827", "#c3cde4",
   "#111827", "#93a3c4", "qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #1d4ed8,stop:1 #3b82f6)", "#eef4ff", "#24304b", "#d6def0", "#2f3d5e", "#141b2d", "#3a4a6e", "6"},
  // 8 Lavender: purple bars, lilac window.
  {"#efeaf7", "#2f2345", "qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #8567b3,stop:1 #654a91)", "#f6f1ff", "#9a7fc6", "#ffffff",
   "#fcfaff", "#2f2345", "#8b6cc4", "#ffffff", "#d3c7e6", "#fcfaff", "#2f2345", "#f3eefb", "#2f2345",
   "#e6def2", "#4a3a66", "#e0d6f0", "#3e2d5c", "#f7f3fd", "#3e2d5c", "#e8defa", "#e8e1f2", "#b7a6d4", "6"},
  // 9 Plain: quiet white and grey with an indigo accent; the default.
  {"#f3f4f7", "#2a2f3a", "#ffffff", "#2a2f3a", "#eef0f6", "#1f2a6b",
   "#ffffff", "#2a2f3a", "#4f6bed", "#ffffff", "#dfe2e8", "#f6f6f8", "#000000", "#f6f6f8", "#000000",
   "#f7f8fa", "#5b6272", "#ffffff", "#5b6272", "#ffffff", "#2a2f3a", "#eef1fd", "#f0f1f4", "#c4c9d4", "4"},
  // 10 Wine: dark red bars over a rosy grey.
  {"#f4eeee", "#3a1d22", "qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #9c2a3e,stop:1 #721a2a)", "#fbeff1", "#b8445a", "#ffffff",
   "#fffdfd", "#3a1d22", "#b0304a", "#ffffff", "#dcc6c9", "#fffdfd", "#3a1d22", "#f7efef", "#3a1d22",
   "#efe2e4", "#5e2a33", "#721a2a", "#f6e3e6", "#fbf6f6", "#3a1d22", "#f4dfe3", "#eee4e5", "#c9a5ab", "2"},
  // 11 Mint: fresh green-white, very round.
  {"#eaf7f1", "#1f4d3a", "#d3f0e2", "#1f4d3a", "#b4e6cd", "#123d2b",
   "#fbfffd", "#1f4d3a", "#2bb07f", "#ffffff", "#b5dfca", "#fbfffd", "#1f4d3a", "#e6f7ef", "#1f4d3a",
   "#dcf3e8", "#2d6a50", "#bfe8d4", "#1f4d3a", "#f4fcf8", "#1f4d3a", "#d6f3e5", "#dcefe6", "#94ccb1", "10"},
  // 12 Deep sea: dark blue-green, square corners.
  {"#002b36", "#93a1a1", "#00212b", "#93a1a1", "#073642", "#eee8d5",
   "#073642", "#93a1a1", "#2aa198", "#002b36", "#0e4553", "#002b36", "#a7b5b5", "#073642", "#93a1a1",
   "#00212b", "#839496", "#00212b", "#839496", "#0a3d4a", "#93a1a1", "#0e4b5a", "#002b36", "#2c5f6b", "0"},
  // 13 Ink and gold: black with gold, high contrast.
  {"#111111", "#f0f0f0", "#000000", "#f0f0f0", "#d4a017", "#111111",
   "#1a1a1a", "#f0f0f0", "#d4a017", "#111111", "#5a4a1a", "#141414", "#f0f0f0", "#0a0a0a", "#e8d9a8",
   "#0a0a0a", "#d4a017", "#d4a017", "#111111", "#222222", "#f0f0f0", "#333333", "#111111", "#6b5a26", "0"},
}};
// clang-format on

// The common sheet; {{role}} stands for the skin's value of that role.
const char* const kSheet = R"(
QMainWindow, QDialog { background-color: {{window}}; }
QLabel, QCheckBox, QRadioButton, QGroupBox { color: {{text}}; }
QMenuBar { background: {{menuBar}}; color: {{menuBarText}}; border-bottom: 1px solid {{border}}; padding: 1px 2px; }
QMenuBar::item { background: transparent; padding: 4px 10px; border-radius: {{radius}}px; }
QMenuBar::item:selected, QMenuBar::item:pressed { background: {{menuBarHover}}; color: {{menuBarHoverText}}; }
QMenu { background: {{menu}}; color: {{menuText}}; border: 1px solid {{border}}; padding: 4px 0px; }
QMenu::item { padding: 5px 26px 5px 26px; margin: 0px 4px; border-radius: {{radius}}px; }
QMenu::item:selected { background: {{accent}}; color: {{accentText}}; }
QMenu::item:disabled { color: {{border}}; }
QMenu::separator { height: 1px; background: {{border}}; margin: 4px 10px; }
QMenu::indicator { width: 13px; height: 13px; left: 7px; }
QStatusBar { background: {{status}}; color: {{statusText}}; border-top: 1px solid {{border}}; }
QStatusBar::item { border: none; }
QStatusBar QLabel { color: {{statusText}}; padding: 0px 6px; }
QHeaderView { background: {{header}}; border: none; }
QHeaderView::section { background: {{header}}; color: {{headerText}}; padding: 4px 8px; border: none;
  border-right: 1px solid {{border}}; border-bottom: 1px solid {{border}}; }
QAbstractItemView { background: {{list}}; color: {{listText}}; border: 1px solid {{border}};
  selection-background-color: {{accent}}; selection-color: {{accentText}}; outline: 0; }
QAbstractItemView::item { padding: 3px 2px; }
QAbstractItemView::item:selected { background: {{accent}}; color: {{accentText}}; }
QPlainTextEdit, QTextEdit, QLineEdit, QSpinBox, QComboBox { background: {{base}}; color: {{baseText}};
  border: 1px solid {{border}}; border-radius: {{radius}}px; selection-background-color: {{accent}};
  selection-color: {{accentText}}; }
QLineEdit, QSpinBox, QComboBox { padding: 3px 6px; }
QComboBox QAbstractItemView { border-radius: 0px; }
QPushButton { background: {{button}}; color: {{buttonText}}; border: 1px solid {{border}};
  border-radius: {{radius}}px; padding: 5px 16px; min-height: 18px; }
QPushButton:hover { background: {{buttonHover}}; border-color: {{accent}}; }
QPushButton:pressed, QPushButton:checked { background: {{accent}}; color: {{accentText}}; }
QPushButton:disabled { color: {{border}}; }
QScrollBar:vertical { background: {{track}}; width: 12px; margin: 0px; border: none; }
QScrollBar:horizontal { background: {{track}}; height: 12px; margin: 0px; border: none; }
QScrollBar::handle:vertical { background: {{handle}}; min-height: 28px; margin: 2px; border-radius: 4px; }
QScrollBar::handle:horizontal { background: {{handle}}; min-width: 28px; margin: 2px; border-radius: 4px; }
QScrollBar::handle:hover { background: {{accent}}; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QSlider::groove:horizontal { height: 6px; background: {{track}}; border: 1px solid {{border}}; border-radius: 3px; }
QSlider::sub-page:horizontal { background: {{accent}}; border-radius: 3px; }
QSlider::handle:horizontal { background: {{button}}; border: 2px solid {{accent}}; width: 14px; margin: -6px 0px; border-radius: 8px; }
QToolTip { background: {{menu}}; color: {{menuText}}; border: 1px solid {{accent}}; padding: 3px; }
QTabWidget::pane { border: 1px solid {{border}}; }
QTabBar::tab { background: {{header}}; color: {{headerText}}; padding: 5px 12px; border: 1px solid {{border}}; }
QTabBar::tab:selected { background: {{accent}}; color: {{accentText}}; }
)";

const Skin& SkinAt(int index) { return kSkins[(index >= 1 && index <= kSkinCount ? index : 1) - 1]; }

// A plain colour for palette roles: the last stop of a gradient stands for it.
QColor PlainColour(const char* value) {
  QString text = QString::fromLatin1(value);
  int hash = text.lastIndexOf(QLatin1Char('#'));
  return QColor(hash >= 0 ? text.mid(hash, 7) : text);
}

// Widgets that no sheet rule reaches (and Qt's own dialogs) take their colours from the palette.
QPalette SkinPalette(const Skin& skin) {
  QPalette palette;
  palette.setColor(QPalette::Window, PlainColour(skin.window));
  palette.setColor(QPalette::WindowText, PlainColour(skin.text));
  palette.setColor(QPalette::Base, PlainColour(skin.base));
  palette.setColor(QPalette::AlternateBase, PlainColour(skin.header));
  palette.setColor(QPalette::Text, PlainColour(skin.baseText));
  palette.setColor(QPalette::Button, PlainColour(skin.button));
  palette.setColor(QPalette::ButtonText, PlainColour(skin.buttonText));
  palette.setColor(QPalette::Highlight, PlainColour(skin.accent));
  palette.setColor(QPalette::HighlightedText, PlainColour(skin.accentText));
  palette.setColor(QPalette::ToolTipBase, PlainColour(skin.menu));
  palette.setColor(QPalette::ToolTipText, PlainColour(skin.menuText));
  palette.setColor(QPalette::Mid, PlainColour(skin.border));
  palette.setColor(QPalette::Link, PlainColour(skin.accent));
  QColor placeholder = PlainColour(skin.baseText);
  placeholder.setAlpha(128);
  palette.setColor(QPalette::PlaceholderText, placeholder);
  return palette;
}

int currentSkin = 0;

}  // namespace

QString SkinStyleSheet(int index) {
  const Skin& skin = SkinAt(index);
  const std::pair<const char*, const char*> roles[] = {
      {"window", skin.window},
      {"text", skin.text},
      {"menuBar", skin.menuBar},
      {"menuBarText", skin.menuBarText},
      {"menuBarHover", skin.menuBarHover},
      {"menuBarHoverText", skin.menuBarHoverText},
      {"menu", skin.menu},
      {"menuText", skin.menuText},
      {"accent", skin.accent},
      {"accentText", skin.accentText},
      {"border", skin.border},
      {"base", skin.base},
      {"baseText", skin.baseText},
      {"list", skin.list},
      {"listText", skin.listText},
      {"header", skin.header},
      {"headerText", skin.headerText},
      {"status", skin.status},
      {"statusText", skin.statusText},
      {"button", skin.button},
      {"buttonText", skin.buttonText},
      {"buttonHover", skin.buttonHover},
      {"track", skin.track},
      {"handle", skin.handle},
      {"radius", skin.radius},
  };
  QString sheet = QString::fromLatin1(kSheet);
  for (const auto& [name, value] : roles)
    sheet.replace(QStringLiteral("{{%1}}").arg(QLatin1String(name)), QLatin1String(value));
  return sheet;
}

int ApplySkin(bool next, int index, bool indexGiven, SkinStoring storing) {
  // The bound comes after the step, so the last skin steps round to the first.
  if (!indexGiven) index = SettingToInt(ReadSetting(settings::kNamedSkinIndex));
  if (next) ++index;
  index = BoundedSetting(settings::kNamedSkinIndex, index);

  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // Every skin is drawn over the same base style, so they differ only where they mean to.
    // Each change below re-polishes every widget there is, so what is already in place (the skin
    // in force chosen again) is not put on again.
    InstallSkinBaseStyle();
    const QPalette palette = SkinPalette(SkinAt(index));
    if (QApplication::palette() != palette) QApplication::setPalette(palette);
    const QString sheet = SkinStyleSheet(index);
    if (app->styleSheet() != sheet) app->setStyleSheet(sheet);
  }
  currentSkin = index;
  if (storing == SkinStoring::Quiet)
    WriteSetting(settings::kNamedSkinIndex, QString::number(index));
  else
    StoreLookSetting(settings::kNamedSkinIndex, QString::number(index));
  return index;
}

int ApplyStartupSkin() { return ApplySkin(false, ReadNumberSetting(settings::kSkinIndex), true, SkinStoring::Quiet); }

int CurrentSkin() { return currentSkin; }
