#include "platform/x11/CanberraSoundPlayer.h"

#include <canberra.h>

namespace alertwell {

CanberraSoundPlayer::~CanberraSoundPlayer() {
  if (context_ != nullptr) ca_context_destroy(context_);
}

void CanberraSoundPlayer::PlayAsync(const std::string& path) {
  if (path.empty() || failed_) return;
  if (context_ == nullptr) {
    if (ca_context_create(&context_) != CA_SUCCESS) {
      context_ = nullptr;
      failed_ = true;
      return;
    }
    ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Alertwell",
                            CA_PROP_APPLICATION_ID, "alertwell", nullptr);
  }
  // The file changes rarely, but the user may pick another: no caching.
  ca_context_play(context_, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), CA_PROP_CANBERRA_CACHE_CONTROL,
                  "never", nullptr);
}

}  // namespace alertwell
