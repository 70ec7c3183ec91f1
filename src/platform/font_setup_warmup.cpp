/*
 * Starts FcInit on its own thread when fontconfig is present. Wait joins that thread once; later
 * calls find nothing to join.
 */
#include "platform/font_setup_warmup.h"

#ifdef KAVELIN_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontSetupWarmUp::FontSetupWarmUp() {
#ifdef KAVELIN_HAVE_FONTCONFIG
  reader_ = std::thread([] { FcInit(); });
#endif
}

FontSetupWarmUp::~FontSetupWarmUp() { Wait(); }

void FontSetupWarmUp::Wait() {
  if (reader_.joinable()) reader_.join();
}
