#pragma once
// Ordinary users and a group of this machine, made for a test and removed after it, and
// acting as one of them: the test process takes the user's identity (and groups) for a
// while, as a colleague at another desk would be. Needs root; `ready()` says whether the
// users could be made.

#include <QProcess>
#include <QStringList>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

class TestUsers {
public:
    // `members` join `group`; `others` are made without it.
    TestUsers(const QString& group, const QStringList& members, const QStringList& others)
        : group_(group), users_(members + others)
    {
        if (::geteuid() != 0 || !run("groupadd", {"-f", group}))
            return;
        for (const QString& user : users_) {
            QStringList options{"--no-create-home", "--user-group", "--shell", "/usr/sbin/nologin"};
            if (members.contains(user))
                options << "--groups" << group;
            if (!exists(user) && !run("useradd", options << user))
                return;
        }
        ready_ = true;
    }
    ~TestUsers()
    {
        for (const QString& user : users_)
            if (exists(user))
                run("userdel", {user});
        run("groupdel", {group_});
    }
    TestUsers(const TestUsers&) = delete;
    TestUsers& operator=(const TestUsers&) = delete;

    bool ready() const { return ready_; }
    static uid_t uid(const QString& user) { return ::getpwnam(qPrintable(user))->pw_uid; }
    static gid_t gid(const QString& group) { return ::getgrnam(qPrintable(group))->gr_gid; }

private:
    static bool exists(const QString& user) { return ::getpwnam(qPrintable(user)) != nullptr; }
    static bool run(const char* program, const QStringList& arguments)
    {
        QProcess process;
        process.start(QString::fromLatin1(program), arguments);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }

    QString group_;
    QStringList users_;
    bool ready_ = false;
};

// The process acts as `user`, with the user's groups, until this ends.
class ActingAs {
public:
    explicit ActingAs(const QString& user)
    {
        const passwd* entry = ::getpwnam(qPrintable(user));
        groups_.resize(size_t(::getgroups(0, nullptr)));
        groups_.resize(size_t(::getgroups(int(groups_.size()), groups_.data())));
        ok_ = entry && ::initgroups(entry->pw_name, entry->pw_gid) == 0
              && ::setegid(entry->pw_gid) == 0 && ::seteuid(entry->pw_uid) == 0;
    }
    ~ActingAs()
    {
        if (::seteuid(0) != 0 || ::setegid(0) != 0
            || ::setgroups(groups_.size(), groups_.data()) != 0)
            qFatal("cannot become root again");
    }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

    bool ok() const { return ok_; }

private:
    std::vector<gid_t> groups_;
    bool ok_ = false;
};
