/*
 * Keeps one process-wide data folder and performs file operations inside it by relative name. Each
 * named operation first passes its name through DataFilePath, which refuses a bad name before the
 * disk is touched; the writing and renaming ones then create the folders they need. The folder is
 * chosen by SetDataFolder or resolved from the environment on first use, and is created only when
 * something needs it to exist. Failures come back as Status or Result values, except that
 * FileExists just answers false.
 */
#include "platform/base/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace kestrel::platform {
namespace fs = std::filesystem;
namespace {

struct FolderState {
  fs::path path;
  bool set = false;  // chosen explicitly or resolved from the environment
  // True only after SetDataFolder; a folder resolved from the environment leaves it false, which
  // tells ScopedTempDataFolder whether there is a choice to restore.
  bool explicitly = false;
  bool created = false;  // known to exist
  uint64_t generation = 0;
};

FolderState& State() {
  static FolderState state;
  return state;
}

fs::path DefaultFolder() {
  if (const char* dir = std::getenv("KESTREL_DATA_DIR"); dir && *dir)
    return fs::path(dir);
  // A relative XDG_DATA_HOME is ignored and the search goes on with HOME, then the password
  // database, then the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/') {
    return fs::path(xdg) / "kestrel";
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
      home = entry->pw_dir;
  }
  if (home && *home)
    return fs::path(home) / ".local" / "share" / "kestrel";
  return fs::current_path() / "kestrel-data";
}

std::string Quoted(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    if (c == '\0') {
      out += "\\0";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Describe(const fs::path& path) {
  return path.string();
}

Error SystemError(std::string_view action, const fs::path& path, int error) {
  return Error{std::string(action) + " " + Describe(path) + ": " + std::strerror(error)};
}

// Missing parents get default permissions; restrictLeaf applies to the last folder alone. A folder
// that is already there is accepted with whatever mode it has, and a link to a folder counts as
// one because stat follows links.
Status EnsureFolder(const fs::path& folder, bool restrictLeaf) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) {
      return Error{"data folder " + Describe(folder) + " exists but is not a folder"};
    }
    return Status::Ok();
  }
  std::error_code ec;
  if (folder.has_parent_path())
    fs::create_directories(folder.parent_path(), ec);
  if (ec)
    return Error{"cannot create " + Describe(folder.parent_path()) + ": " + ec.message()};
  // EEXIST is accepted because another process may create the folder between the stat above and
  // this call.
  if (::mkdir(folder.c_str(), restrictLeaf ? 0700 : 0755) != 0 && errno != EEXIST) {
    return SystemError("cannot create", folder, errno);
  }
  return Status::Ok();
}

Status EnsureDataFolder() {
  FolderState& state = State();
  const fs::path& folder = DataFolderPath();
  if (state.created)
    return Status::Ok();
  Status status = EnsureFolder(folder, true);
  // Remembered only on success, so a failed attempt is repeated by the next write.
  if (status)
    state.created = true;
  return status;
}

// Subfolders of a name inside the data folder, created 0700 like the folder itself.
Status EnsureParent(const fs::path& file) {
  if (Status status = EnsureDataFolder(); !status)
    return status;
  const fs::path& root = DataFolderPath();
  fs::path parent = file.parent_path();
  if (parent == root)
    return Status::Ok();
  // For root /d and file /d/a/b/x the relative part is a/b, so /d/a is made first and then /d/a/b.
  // DataFilePath has refused "..", so each step goes deeper.
  fs::path relative = parent.lexically_relative(root);
  fs::path current = root;
  for (const fs::path& part : relative) {
    current /= part;
    if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
      return SystemError("cannot create", current, errno);
    }
  }
  return Status::Ok();
}

// write may take fewer bytes than offered, so the loop resumes after the last one taken; an
// interrupted call is repeated. Empty input succeeds without a call.
Status WriteAll(int fd, std::string_view bytes, const fs::path& path) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return SystemError("cannot write", path, errno);
    }
    written += static_cast<size_t>(n);
  }
  return Status::Ok();
}

Status FsyncPath(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0)
    return SystemError("cannot open", path, errno);
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  // close may overwrite errno, so the fsync error is saved first.
  const int error = errno;
  ::close(fd);
  if (result != 0)
    return SystemError("cannot flush", path, error);
  return Status::Ok();
}

// Together with the process id this keeps temporary names distinct between threads and processes.
std::atomic<uint64_t> g_tempCounter{0};

}  // namespace

// Touches no disk. Clearing `created` makes the next write check and create the new folder, and
// the new generation tells caches that their content is stale.
void SetDataFolder(fs::path folder) {
  FolderState& state = State();
  state.path = std::move(folder);
  state.set = true;
  state.explicitly = true;
  state.created = false;
  ++state.generation;
}

const fs::path& DataFolderPath() {
  FolderState& state = State();
  if (!state.set) {
    state.path = DefaultFolder();
    state.set = true;
  }
  return state.path;
}

uint64_t DataFolderGeneration() {
  return State().generation;
}

Result<fs::path> DataFilePath(std::string_view name) {
  const auto refuse = [&](std::string_view why) {
    return Error{"data folder: refused file name " + Quoted(name) + ": " + std::string(why)};
  };
  if (name.empty())
    return refuse("empty");
  if (name.find('\0') != std::string_view::npos)
    return refuse("contains a NUL byte");
  if (name.find('\\') != std::string_view::npos)
    return refuse("contains a backslash");
  if (name.front() == '/')
    return refuse("absolute path");
  size_t start = 0;
  // The test is <= so that a trailing slash is caught: "a/" yields "a", then start is 2, equal to
  // the size, and the empty part is refused. "cache/a.json" ends with start at 13, past its size
  // of 12.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos)
      end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty())
      return refuse("empty path component");
    if (part == "..")
      return refuse("leaves the data folder");
    if (part == ".")
      return refuse("'.' path component");
    start = end + 1;
  }
  return DataFolderPath() / fs::path(std::string(name));
}

Result<std::string> ReadFile(std::string_view name) {
  Result<fs::path> path = DataFilePath(name);
  if (!path)
    return path.error();
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return SystemError("cannot read", *path, errno);
  struct stat info {};
  // The check uses the open descriptor, so it describes the very file that is read below. It also
  // turns away folders, which open accepts for reading.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Error{"cannot read " + Describe(*path) + ": not a regular file"};
  }
  std::string bytes;
  // The size is only a hint; the loop reads to the end even if the file has grown since.
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      const int error = errno;
      ::close(fd);
      return SystemError("cannot read", *path, error);
    }
    if (n == 0)
      break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// The old content is gone once open truncates, so a failure midway leaves a partial file; use
// WriteFileAtomic where that matters. The open mode applies to new files only, hence the fchmod
// for one that already existed.
Status WriteFile(std::string_view name, std::string_view bytes, bool flushToDevice) {
  Result<fs::path> path = DataFilePath(name);
  if (!path)
    return path.error();
  if (Status status = EnsureParent(*path); !status)
    return status;
  // O_NOFOLLOW: a symbolic link planted under our name must not redirect the write.
  const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return SystemError("cannot write", *path, errno);
  ::fchmod(fd, 0600);
  Status status = WriteAll(fd, bytes, *path);
  if (status && flushToDevice && ::fsync(fd) != 0)
    status = SystemError("cannot flush", *path, errno);
  if (::close(fd) != 0 && status)
    status = SystemError("cannot write", *path, errno);
  return status;
}

// The order carries the guarantee: the data is flushed before the rename, so the target name never
// refers to unwritten content. A failure before the rename removes the temporary file and leaves
// the target as it was. A failed folder flush at the end returns an error although the new content
// is already in place.
Status WriteFileAtomic(std::string_view name, std::string_view bytes) {
  Result<fs::path> path = DataFilePath(name);
  if (!path)
    return path.error();
  if (Status status = EnsureParent(*path); !status)
    return status;
  // The name stays in the target's folder because rename cannot cross filesystems. For a.json in
  // process 4711 the first one is .a.json.tmp-4711-1.
  const fs::path temp =
      path->parent_path() / ("." + path->filename().string() + ".tmp-" +
                             std::to_string(::getpid()) + "-" + std::to_string(++g_tempCounter));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return SystemError("cannot create", temp, errno);
  Status status = WriteAll(fd, bytes, temp);
  if (status) {
    int result;
    do {
      result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
      status = SystemError("cannot flush", temp, errno);
  }
  if (::close(fd) != 0 && status)
    status = SystemError("cannot write", temp, errno);
  if (status && ::rename(temp.c_str(), path->c_str()) != 0) {
    status = SystemError("cannot replace", *path, errno);
  }
  if (!status) {
    ::unlink(temp.c_str());
    return status;
  }
  return FsyncPath(path->parent_path(), O_RDONLY | O_DIRECTORY);
}

Status CopyFile(std::string_view from, std::string_view to) {
  Result<std::string> bytes = ReadFile(from);
  if (!bytes)
    return bytes.error();
  return WriteFileAtomic(to, *bytes);
}

Status DeleteFile(std::string_view name) {
  Result<fs::path> path = DataFilePath(name);
  if (!path)
    return path.error();
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
    return SystemError("cannot delete", *path, errno);
  }
  return Status::Ok();
}

Status RenameFile(std::string_view from, std::string_view to, bool flushFolder) {
  Result<fs::path> source = DataFilePath(from);
  if (!source)
    return source.error();
  Result<fs::path> target = DataFilePath(to);
  if (!target)
    return target.error();
  if (Status status = EnsureParent(*target); !status)
    return status;
  if (::rename(source->c_str(), target->c_str()) != 0) {
    return SystemError("cannot rename " + Describe(*source) + " to", *target, errno);
  }
  if (!flushFolder)
    return Status::Ok();
  // The target folder is flushed first, so the new name is durable before the removal of the old
  // one is forced out. A move within one folder needs a single flush.
  Status status = FsyncPath(target->parent_path(), O_RDONLY | O_DIRECTORY);
  if (status && source->parent_path() != target->parent_path()) {
    status = FsyncPath(source->parent_path(), O_RDONLY | O_DIRECTORY);
  }
  return status;
}

bool FileExists(std::string_view name) {
  Result<fs::path> path = DataFilePath(name);
  if (!path)
    return false;
  struct stat info {};
  return ::stat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Result<int64_t> FileSize(std::string_view name) {
  Result<fs::path> path = DataFilePath(name);
  if (!path)
    return path.error();
  struct stat info {};
  if (::stat(path->c_str(), &info) != 0)
    return SystemError("cannot read", *path, errno);
  if (!S_ISREG(info.st_mode))
    return Error{"cannot read " + Describe(*path) + ": not a regular file"};
  return static_cast<int64_t>(info.st_size);
}

Status FlushFile(std::string_view name) {
  Result<fs::path> path = DataFilePath(name);
  if (!path)
    return path.error();
  return FsyncPath(*path, O_RDONLY);
}

Status FlushFolder() {
  if (Status status = EnsureDataFolder(); !status)
    return status;
  return FsyncPath(DataFolderPath(), O_RDONLY | O_DIRECTORY);
}

ScopedTempDataFolder::ScopedTempDataFolder() {
  FolderState& state = State();
  previousWasSet_ = state.explicitly;
  previous_ = state.path;
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec)
    base = "/tmp";
  std::string pattern = (base / "kestrel-data-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  assert(made && "ScopedTempDataFolder: mkdtemp failed");
  path_ = made ? fs::path(made) : base / "kestrel-data-fallback";
  SetDataFolder(path_);
}

ScopedTempDataFolder::~ScopedTempDataFolder() {
  FolderState& state = State();
  if (previousWasSet_) {
    SetDataFolder(previous_);
  } else {
    // With no explicit choice to restore, the state is emptied and the next use resolves the
    // environment again. The generation still moves, so content cached from the temporary folder
    // can be recognised as stale.
    state.path.clear();
    state.set = false;
    state.explicitly = false;
    state.created = false;
    ++state.generation;
  }
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace kestrel::platform
