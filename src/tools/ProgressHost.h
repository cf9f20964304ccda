#pragma once
// What the progress dialog needs of the main window: the service value that decides
// whether polling may come back after an exchange, and the polling switch itself. The
// dialog knows only this, so it can be built and tested without the main window.

class ProgressHost {
public:
    virtual ~ProgressHost() = default;

    // The per-user service value; polling resumes after an exchange only when it is 0.
    virtual int InternValue() const = 0;

    // Sets the polling flag and makes the polling timer and its button follow it.
    virtual void setAutoGetActive(bool active) = 0;
};
