#pragma once
// The program's windows, created in the start-up order with a given HidApi and the
// dialogs they ask the operator with. The program entry and the tests both create them
// here, so nobody copies the start-up sequence.

#include "view/Dialogs.h"

#include <memory>

namespace hid {
class HidApi;
}
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;

class AppWindows {
public:
    // Sets the process number format, then creates the windows in order: the main window
    // first (its create handler runs), then the progress dialog, the mismatch warning and
    // the calculator and the log window, hidden. api and dialogs must outlive this object.
    explicit AppWindows(hid::HidApi& api, view::Dialogs& dialogs = view::toolkitDialogs());
    ~AppWindows();

    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    TForm1& Form1() { return *form1_; }
    TForm2& Form2() { return *form2_; }
    TForm3& Form3() { return *form3_; }
    TForm4& Form4() { return *form4_; }
    TForm5& Form5() { return *form5_; }

private:
    std::unique_ptr<TForm1> form1_;
    // Owned by the main window as its child windows; they die with it.
    TForm2* form2_ = nullptr;
    TForm3* form3_ = nullptr;
    TForm4* form4_ = nullptr;
    TForm5* form5_ = nullptr;
};
