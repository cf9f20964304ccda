#include "app/AppWindows.h"

#include "app/NumberFormat.h"
#include "app/TForm1.h"

AppWindows::AppWindows(hid::HidApi& api)
{
    // Widgets take their locale when they are created, so the number format comes first.
    numfmt::installProcessNumberFormat();
    form1_ = std::make_unique<TForm1>(api);
}

AppWindows::~AppWindows() = default;
