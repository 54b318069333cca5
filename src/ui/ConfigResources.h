#pragma once
#include <QtGlobal>

// The dialogs' pictures live in a static library: register them once before
// the first dialog needs them. (Q_INIT_RESOURCE must stand outside any
// namespace.)
inline void InitConfigResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(config);
    return true;
  }();
  (void)done;
}
