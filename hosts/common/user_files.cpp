/*
 * Finds a folder for the player's files, writes new files without replacing existing ones, and
 * reads files back up to a size limit. The folder search tries the environment, then
 * user-dirs.dirs, then the home folder, and checks each against the disk. Writing goes through a
 * hidden temporary file that gets its final name once it is complete. The functions keep no state
 * between calls, and writing and reading report failures through the caller's error text.
 */
#include "hosts/common/user_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace mg {

namespace {

bool isFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs: a path in quotes, absolute or under $HOME.
std::string fromUserDirsFile(const std::string& kind, const std::string& home) {
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (config.empty()) return {};
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line, key = "XDG_" + kind + "_DIR=";
    while (std::getline(in, line)) {
        size_t at = line.find_first_not_of(" \t");
        // The key ends in "=", so only a name followed directly by the sign matches; a line
        // commented out with # fails here too.
        if (at == std::string::npos || line.compare(at, key.size(), key) != 0) continue;
        std::string v = line.substr(at + key.size());
        if (v.size() < 2 || v.front() != '"' || v.back() != '"') continue;
        v = v.substr(1, v.size() - 2);
        // With a home of /home/me, "$HOME/Pictures" becomes /home/me plus "/Pictures"; 5 is the
        // length of "$HOME".
        if (v.rfind("$HOME", 0) == 0) {
            if (home.empty()) continue;
            v = home + v.substr(5);
        }
        if (!v.empty() && v[0] == '/') return v;
    }
    return {};
}

} // namespace

std::string userFolder(const std::string& kind) {
    std::string home = env("HOME");
    // A candidate equal to the home folder is passed over, so it cannot win before a more specific
    // one; home is the last resort below.
    for (const std::string& dir : {env(("XDG_" + kind + "_DIR").c_str()), fromUserDirsFile(kind, home)})
        if (!dir.empty() && dir != home && isFolder(dir)) return dir;
    return isFolder(home) ? home : std::string();
}

std::string writeNewFile(const std::string& dir, const std::string& name, const std::string& bytes,
                         std::string& error) {
    if (!isFolder(dir)) {
        error = "there is no folder " + dir;
        return {};
    }
    // Only the last dot splits the name: "a.tar.gz" gives "a.tar" and ".gz", so its second copy is
    // "a.tar-2.gz".
    size_t dot = name.rfind('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    // The temporary file sits in the target folder because a hard link cannot cross file systems.
    std::string temp = dir + "/." + name + ".part-" + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write in " + dir + ": " + std::strerror(errno);
        return {};
    }
    bool ok = true;
    // write() may take fewer bytes than asked, so each turn continues from what is done; a signal
    // only causes a retry.
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    ok = ok && fsync(fd) == 0;
    // close() comes first in the expression so that the descriptor is released even after a failed
    // write.
    ok = close(fd) == 0 && ok;
    std::string path;
    // A hard link to the finished file takes the first free name: it fails rather than replace.
    for (int i = 1; ok && i < 1000; ++i) {
        std::string candidate = dir + "/" + (i == 1 ? name : stem + "-" + std::to_string(i) + ext);
        if (link(temp.c_str(), candidate.c_str()) == 0) {
            path = candidate;
            break;
        }
        // A taken name moves on to the next number; another error ends the search.
        if (errno != EEXIST) ok = false;
    }
    if (path.empty()) error = std::string("cannot write ") + dir + "/" + name + ": " + std::strerror(errno);
    unlink(temp.c_str());
    return path;
}

std::string readUserFile(const std::string& path, size_t limit, std::string& error) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the type
    // check below then refuses it.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return {};
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = path + " is not a file";
        return {};
    }
    std::string out;
    char buf[8192];
    // With a limit of 10000 the reads ask for at most 8192 and then 1809 bytes, ending at 10001.
    while (out.size() <= limit) {
        ssize_t n = read(fd, buf, std::min(sizeof buf, limit + 1 - out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, size_t(n));
    }
    close(fd);
    return out;
}

} // namespace mg
