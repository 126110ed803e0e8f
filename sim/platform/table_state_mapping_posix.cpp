/*
 * SharedTableState is backed by POSIX shared memory: named objects from shm_open, mapped
 * read-write and shared. Create makes a fresh object that its creator owns and unlinks when the
 * mapping goes. Open maps an existing object only if it is large enough for the record. Names
 * carry the process id and a counter, and liveness is probed with signal 0.
 */
#include <fcntl.h>
#include <signal.h>
#include <atomic>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/mman.h>
#include <unistd.h>

#include "../src/table_state_mapping.h"

namespace {

// The descriptor is closed on success and failure alike; the mapping stays valid without it, so no
// caller closes it afterwards.
void* MapFd(int fd, std::size_t size) {
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  return memory == MAP_FAILED ? nullptr : memory;
}

}  // namespace

std::string SharedTableState::NewName() {
  static std::atomic<int> made{0};
  // The process id plus a per-process counter: the second record of process 4242 is
  // "/xylomet-table-4242-2".
  return "/xylomet-table-" + std::to_string(getpid()) + "-" + std::to_string(++made);
}

int64_t SharedTableState::CurrentProcessId() { return getpid(); }

bool SharedTableState::ProcessAlive(int64_t pid) {
  // Signal 0 only tests that the process exists. EPERM means it exists under another user, so it
  // counts as alive. Pids of 0 or less are refused, because kill would address process groups.
  return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::unique_ptr<SharedTableState::Mapping> SharedTableState::Mapping::Create(
    const std::string& name, std::size_t size, void** memory) {
  shm_unlink(name.c_str());  // a leftover of a process that died with this number
  // With O_EXCL, creating fails rather than sharing an object someone else made under this name in
  // the meantime; 0600 limits access to this user.
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    shm_unlink(name.c_str());
    return nullptr;
  }
  auto mapping = std::make_unique<Mapping>();
  mapping->memory = MapFd(fd, size);
  if (!mapping->memory) {
    shm_unlink(name.c_str());
    return nullptr;
  }
  mapping->size = size;
  mapping->name = name;
  mapping->owner = true;
  *memory = mapping->memory;
  return mapping;
}

std::unique_ptr<SharedTableState::Mapping> SharedTableState::Mapping::Open(
    const std::string& name, std::size_t size, void** memory) {
  const int fd = shm_open(name.c_str(), O_RDWR, 0);
  if (fd < 0) return nullptr;
  struct stat info {};
  // An object shorter than the record is refused, so the mapping never reaches past its end.
  if (fstat(fd, &info) != 0 || static_cast<std::size_t>(info.st_size) < size) {
    close(fd);
    return nullptr;
  }
  auto mapping = std::make_unique<Mapping>();
  mapping->memory = MapFd(fd, size);
  // MapFd has already closed the descriptor. An opener is not the owner and never unlinks the
  // name.
  if (!mapping->memory) return nullptr;
  mapping->size = size;
  mapping->name = name;
  *memory = mapping->memory;
  return mapping;
}

void SharedTableState::Mapping::RemoveName() {
  if (!name.empty()) shm_unlink(name.c_str());
  // Clearing the name makes a second call, and the owner's destructor, do nothing.
  name.clear();
}

SharedTableState::Mapping::~Mapping() {
  // Every mapping unmaps; only the creator also removes the name.
  if (memory) munmap(memory, size);
  if (owner) RemoveName();
}
