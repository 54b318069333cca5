#pragma once
#include <memory>

#include "platform/FocusOffers.h"
#include "platform/x11/X11Display.h"

namespace alertwell {

// The ICCCM "globally active" input model: with the window's input hint off
// (Qt's WindowDoesNotAcceptFocus) and WM_TAKE_FOCUS among its protocols, the
// window manager sends an offer and sets no focus itself. Reads the xcb
// events Qt hands its native event filters.
class X11FocusOffers : public FocusOffers {
 public:
  explicit X11FocusOffers(std::shared_ptr<X11Display> display);

  std::optional<FocusOffer> Read(std::string_view nativeType, const void* nativeEvent) override;
  void Take(const FocusOffer& offer) override;

 private:
  Window FocusedWindow() const;

  std::shared_ptr<X11Display> display_;
  Atom protocols_ = None;
  Atom takeFocus_ = None;
  // The time of the last offer read, and where the focus was as it came.
  std::uint32_t offeredTime_ = 0;
  Window focusWhenOffered_ = None;
};

}  // namespace alertwell
