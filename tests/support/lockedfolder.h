#pragma once

// A folder that takes no new file while the files already in it stay
// writable, for as long as the object lives. For a user that is a folder
// without write rights; root writes there anyway, so for root the folder is
// made immutable instead (which leaves its files alone). Ok() is false
// where neither can be had: root on a filesystem without the flag, and the
// Windows build (Wine does not enforce a folder's rights).
#ifdef _WIN32

#include <string>

class LockedFolder {
public:
    explicit LockedFolder(const std::string&) {}
    bool Ok() const { return false; }
    void Unlock() {}
};

#else

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

class LockedFolder {
public:
    explicit LockedFolder(const std::string& path) : m_path(path)
    {
        if (geteuid() != 0) {
            m_locked = chmod(path.c_str(), 0555) == 0;
            return;
        }
        m_fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (m_fd >= 0 && ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_locked = ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~LockedFolder() { Unlock(); }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    bool Ok() const { return m_locked; }

    void Unlock()
    {
        if (m_locked && m_fd < 0)
            chmod(m_path.c_str(), 0755);
        if (m_locked && m_fd >= 0) {
            int flags = 0;
            if (ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
            }
        }
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
        m_locked = false;
    }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_locked = false;
};

#endif
