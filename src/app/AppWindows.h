#pragma once
// The program's windows, created in the start-up order with a given HidApi. The program
// entry and the tests both create them here, so nobody copies the start-up sequence.

#include <memory>

namespace hid {
class HidApi;
}
class TForm1;

class AppWindows {
public:
    // Sets the process number format, then creates the windows in order: the main window
    // first (its create handler runs), then the secondary windows, hidden. api must
    // outlive this object.
    explicit AppWindows(hid::HidApi& api);
    ~AppWindows();

    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    TForm1& Form1() { return *form1_; }

private:
    std::unique_ptr<TForm1> form1_;
};
