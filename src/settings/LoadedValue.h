#pragma once
// The value a number edit was given from the device, a file or a rule of the pages, kept
// exactly while the edit still shows what the load made it show: rounding it to the
// decimals shown would change the configuration, and with it its checksum, without
// anybody editing. Each number edit of the settings model (SpinEditValue) keeps its own.

#include <QtGlobal>

#include <optional>

namespace config {

class LoadedValue {
public:
    // A load begins: `kept` (already within the limits) is the value, `shown` what the
    // edit shows before the load sets it.
    void begin(double kept, double shown, int decimals)
    {
        loaded_ = Loaded{kept, shown, decimals};
        loading_ = true;
    }
    // The edit's value changed to `shown`: the first change of a load is what it shows.
    void shownChanged(double shown)
    {
        if (loading_ && loaded_)
            loaded_->shown = shown;
        loading_ = false;
    }
    // The load set nothing new (the edit showed that value already).
    void end() { loading_ = false; }
    // The operator typed or stepped: what is shown counts.
    void forget() { loaded_.reset(); }

    // What the settings carry: the loaded value while the edit shows what the load made it
    // show with the same decimals, within the current limits; otherwise `shown`.
    double setting(double shown, int decimals, double minimum, double maximum) const
    {
        if (loaded_ && loaded_->shown == shown && loaded_->decimals == decimals)
            return qBound(minimum, loaded_->value, maximum);
        return shown;
    }

private:
    struct Loaded {
        double value;
        double shown;
        int decimals;
    };
    std::optional<Loaded> loaded_;
    bool loading_ = false;
};

}  // namespace config
