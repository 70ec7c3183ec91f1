#pragma once

#include <QProxyStyle>

// The style every skin is drawn over: Fusion, except that the arrows of a menu bar's or tool bar's
// extension button are drawn rather than read from image files. Asking for those image files is
// what makes Qt load every image-format plugin (it offers each plugin the file first), and every
// menu bar asks for its arrow when it is made — a cost the main window would pay at start-up for an
// arrow that only shows on a window too narrow for its menus.
class SkinBaseStyle : public QProxyStyle {
  Q_OBJECT

 public:
  SkinBaseStyle();

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// Makes SkinBaseStyle the application's style unless it already is. Cheapest before any widget
// exists, since a change of style re-polishes every widget there is.
void InstallSkinBaseStyle();
