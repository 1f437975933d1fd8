// The one small interface between the machine model and a backend (headless or
// window). The machine model calls it; the backend drives presentation, keys,
// audio and the end of the run.
#pragma once

#include <memory>
#include <string>

namespace pc::machine {

struct Options;

class Backend {
 public:
  virtual ~Backend() = default;
  // initgraph: make the screen visible. False with a reason when that cannot be done.
  virtual bool open_screen(std::string& reason) = 0;
  // closegraph: back to text mode (the text screen).
  virtual void close_screen() = 0;
  // Text mode is about to write: true when its bytes go to standard output and
  // standard error as well as onto the text screen (headless, or no display to
  // show the text screen on); false when only the text screen shows them.
  virtual bool text_to_streams() { return true; }
  // Before the game starts: the outputs the backend writes as the run goes (the
  // headless video). False with a message for a usage error.
  virtual bool open_outputs(std::string& error) {
    (void)error;
    return true;
  }
  // Virtual time has reached the deadline the backend set (set_deadline_ns).
  virtual void on_deadline() = 0;
  // getch found the type-ahead buffer empty: return true once a key byte is queued,
  // false when no key can come any more (the terminal's input has ended: getch then
  // returns at once, as a text-mode read at end of input does), or end the run by
  // throwing RunEnded.
  virtual bool wait_for_key() = 0;
  // The game has returned or the run is ending: flush outputs, close devices.
  virtual void finish() = 0;
};

Backend* current_backend();
void set_current_backend(Backend* backend);

// Thrown to end the run from anywhere below the game; run_program catches it.
struct RunEnded {
  int status;
};

std::unique_ptr<Backend> make_headless_backend(const Options& options);
// Null when the program was built without the window backend.
std::unique_ptr<Backend> make_window_backend(const Options& options);
// The page's backend (the browser build only), and the end of a run on the page.
std::unique_ptr<Backend> make_web_backend(const Options& options);
void page_run_ended(int status);

}  // namespace pc::machine
