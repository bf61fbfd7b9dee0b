/*
 * Stores each named record as one file in m_dir, the only state kept between calls. Paths are
 * built by plain joining, so reading, writing and setting aside all check the name first. Reads go
 * through readFile, and load clears leftovers before it; write makes the folder, fills a temporary
 * file and moves it over the record. A file that cannot be opened comes back as a reason in the
 * result, while a failed write is traced and returns false.
 */
#include "hosts/common/file_storage.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/store.h"
#include "runtime/trace.h"

namespace mg {

// Trailing slashes go, so "/data//" becomes "/data". A lone "/" stays, since an empty m_dir could
// not be opened as a folder.
FileStorage::FileStorage(std::string dir) : m_dir(std::move(dir)) {
    while (m_dir.size() > 1 && m_dir.back() == '/')
        m_dir.pop_back();
}

// Refusing a leading dot shuts out ".." and also keeps records apart from the temporary files,
// whose names start with one.
bool FileStorage::validName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

std::string FileStorage::pathOf(const std::string& name) const { return m_dir + "/" + name + ".json"; }

// Makes the parents first: for "/a/b" the first pass gives an empty path and is skipped, then come
// "/a" and "/a/b". A level that already exists is no failure.
bool FileStorage::ensureDir() {
    std::string path;
    size_t i = 0;
    while (i <= m_dir.size()) {
        size_t j = m_dir.find('/', i);
        if (j == std::string::npos) j = m_dir.size();
        path = m_dir.substr(0, j);
        if (!path.empty() && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
        i = j + 1;
    }
    return true;
}

std::optional<std::string> FileStorage::read(const std::string& name) { return readFile(name).text; }

StoredText FileStorage::load(const std::string& name) {
    if (!validName(name)) return {};
    removeStaleTemps(name);
    return readFile(name);
}

StoredText FileStorage::readFile(const std::string& name) {
    StoredText out;
    if (!validName(name)) return out;
    // Not blocking: opening a pipe for reading would otherwise wait for a writer that never comes.
    int fd = open(pathOf(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file is normal before the first write, so it leaves no reason in refused.
        if (errno != ENOENT) out.refused = std::string("it cannot be opened: ") + std::strerror(errno);
        return out;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the answer is about the very file that gets read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        out.refused = "it is not a regular file";
        return out;
    }
    std::string text;
    char buf[8192];
    // Stops once the text is over the limit. Blocks are up to 8192 bytes, so it can end that far
    // past kMaxRecordBytes, which still shows the record is too large.
    while (text.size() <= kMaxRecordBytes) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    out.text = std::move(text);
    return out;
}

// A flush writes .<name>.json.tmp-<pid> and renames it; a run killed in between leaves the file.
// One whose process is gone (or is this process, which is not flushing while it opens) is stale.
void FileStorage::removeStaleTemps(const std::string& name) {
    DIR* d = opendir(m_dir.c_str());
    if (!d) return;
    const std::string prefix = "." + name + ".json.tmp-";
    while (dirent* e = readdir(d)) {
        std::string file = e->d_name;
        if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = file.substr(prefix.size());
        // At least one digit is left by the size test above, and nine at most fit a 32-bit number,
        // so stol cannot throw.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t pid = static_cast<pid_t>(std::stol(digits));
        // Signal 0 only asks whether the process exists. Just ESRCH means gone; a refusal for lack
        // of rights means it is alive and its file stays.
        bool gone = pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
        if (pid != getpid() && !gone) continue;
        struct stat st {};
        std::string path = m_dir + "/" + file;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    }
    closedir(d);
}

bool FileStorage::write(const std::string& name, const std::string& text) {
    if (!validName(name)) {
        trace("Warning: store name \"" + name + "\" refused");
        return false;
    }
    if (!ensureDir()) {
        trace("Warning: cannot create the data folder " + m_dir + ": " + std::strerror(errno));
        return false;
    }
    std::string finalPath = pathOf(name);
    // In the same folder, so the rename stays within one file system; the process id keeps two
    // running processes off each other's file.
    std::string tmp = m_dir + "/." + name + ".json.tmp-" + std::to_string(getpid());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        trace("Warning: cannot write " + tmp + ": " + std::strerror(errno));
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename, or a power cut could leave the record's name on
    // an incomplete file.
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(tmp.c_str(), finalPath.c_str()) != 0) ok = false;
    if (!ok) {
        trace("Warning: saving " + finalPath + " failed: " + std::strerror(errno));
        unlink(tmp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder's entry.
    int dfd = open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

// Frees the record's own name while keeping its content. The result is a bare file name without
// the folder, or empty when nothing was renamed.
std::string FileStorage::keepAside(const std::string& name) {
    if (!validName(name)) return {};
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = name + ".json.damaged-" + stamp;
    std::string file = base;
    struct stat st {};
    // A name already taken within the same second gets "-2", then "-3", as rename would replace
    // the earlier file.
    for (int n = 2; stat((m_dir + "/" + file).c_str(), &st) == 0; ++n)
        file = base + "-" + std::to_string(n);
    if (rename(pathOf(name).c_str(), (m_dir + "/" + file).c_str()) != 0) return {};
    return file;
}

} // namespace mg
