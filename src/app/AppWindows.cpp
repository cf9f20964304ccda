#include "app/AppWindows.h"

#include "app/TForm1.h"
#include "text/NumberFormat.h"
#include "tools/TForm2.h"
#include "tools/TForm3.h"
#include "tools/TForm4.h"
#include "tools/TForm5.h"

AppWindows::AppWindows(hid::HidApi& api, view::Dialogs& dialogs)
{
    // Widgets take their locale when they are created, so the number format comes first.
    numfmt::installProcessNumberFormat();
    form1_ = std::make_unique<TForm1>(api, dialogs);
    form2_ = new TForm2(form1_.get(), form1_.get());
    form3_ = new TForm3(form1_.get());
    form4_ = new TForm4(form1_.get());
    form5_ = new TForm5(form1_.get());
    form1_->setCompanions(form2_, form3_, form4_, form5_);
}

AppWindows::~AppWindows() = default;
