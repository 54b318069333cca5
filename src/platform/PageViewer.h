#pragma once
#include <memory>
#include <string>

namespace alertwell {

// The desktop's viewer for a local web page (the user manual), one
// implementation per system under src/platform/<system>/.

// The viewer as named to the user ("Cannot run " + this), with the trailing
// blank of that message: "xdg-open " here, "the web browser " on Windows.
std::string PageViewerName();

// A viewer that was started and runs on its own; the caller asks it now and
// then whether it has ended.
class StartedPageViewer {
 public:
  virtual ~StartedPageViewer() = default;
  // True once the viewer has ended, with its exit status (the signal's
  // number when a signal ended it): anything but 0 means it could not show
  // the page. Where the system says nothing more once the viewer is started,
  // true at once with 0.
  virtual bool Ended(int* status) = 0;
  // Leaving a viewer that still runs neither stops it nor waits for it.
};

// Starts the viewer on `url` (a file URL, encoded), without waiting for it;
// null when it could not be started.
std::unique_ptr<StartedPageViewer> StartPageViewer(const std::string& url);

}  // namespace alertwell
