/*
 * Sets a window's opacity and mouse pass-through, and reads the stored opacities;
 * ApplyTransparency joins the two for each newly made window.
 */
#include "appearance/transparency.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QWidget>
#include <algorithm>

void SetWindowAlpha(QWidget* window, int alpha, bool clickThrough) {
  if (!window) return;
  // Opacity is alpha / 255, so 255 is opaque and 128 gives about 0.50.
  alpha = std::clamp(alpha, 0, 255);
  bool passesInput = window->windowFlags().testFlag(Qt::WindowTransparentForInput);
  // The flag is set only when it differs, so a call that keeps pass-through as it is never hides
  // the window.
  if (passesInput != clickThrough) {
    // Changing a window flag hides the window; bring it back as it was.
    bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::WindowTransparentForInput, clickThrough);
    if (wasVisible) window->show();
  }
  window->setWindowOpacity(alpha / 255.0);
}

int StoredWindowOpacity() { return ReadNumberSetting(settings::kWindowOpacity); }

int StoredBackgroundOpacity() { return ReadNumberSetting(settings::kBackgroundOpacity); }

void ApplyTransparency(QWidget* window) { SetWindowAlpha(window, StoredWindowOpacity(), false); }
