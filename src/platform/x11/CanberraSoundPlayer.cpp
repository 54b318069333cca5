#include "platform/x11/CanberraSoundPlayer.h"

#include <canberra.h>
#include <dlfcn.h>

namespace alertwell {

// libcanberra and the sound libraries it pulls in are loaded at the first
// sound, not at start-up: most runs of the program never play one.
struct CanberraSoundPlayer::Library {
  void* handle = nullptr;
  decltype(&ca_context_create) create = nullptr;
  decltype(&ca_context_destroy) destroy = nullptr;
  decltype(&ca_context_change_props) changeProps = nullptr;
  decltype(&ca_context_play) play = nullptr;

  bool Load() {
    handle = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;
    create = reinterpret_cast<decltype(create)>(dlsym(handle, "ca_context_create"));
    destroy = reinterpret_cast<decltype(destroy)>(dlsym(handle, "ca_context_destroy"));
    changeProps = reinterpret_cast<decltype(changeProps)>(dlsym(handle, "ca_context_change_props"));
    play = reinterpret_cast<decltype(play)>(dlsym(handle, "ca_context_play"));
    return create != nullptr && destroy != nullptr && changeProps != nullptr && play != nullptr;
  }
  // The library stays loaded: its sound threads may still be running.
};

CanberraSoundPlayer::CanberraSoundPlayer() = default;

CanberraSoundPlayer::~CanberraSoundPlayer() {
  if (context_ != nullptr) library_->destroy(context_);
}

void CanberraSoundPlayer::PlayAsync(const std::string& path) {
  if (path.empty() || failed_) return;
  if (context_ == nullptr) {
    library_ = std::make_unique<Library>();
    if (!library_->Load() || library_->create(&context_) != CA_SUCCESS) {
      context_ = nullptr;
      failed_ = true;
      return;
    }
    library_->changeProps(context_, CA_PROP_APPLICATION_NAME, "Alertwell", CA_PROP_APPLICATION_ID,
                          "alertwell", nullptr);
  }
  // The file changes rarely, but the user may pick another: no caching.
  library_->play(context_, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), CA_PROP_CANBERRA_CACHE_CONTROL,
                 "never", nullptr);
}

}  // namespace alertwell
