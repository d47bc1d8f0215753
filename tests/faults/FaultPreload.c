// Preloaded into the fault driver: counts the file calls that touch the test's program folder and
// fails, or kills the process at, the N-th of a kind. Only calls on that folder count, so the
// event loop's own writes (eventfd wake-ups, a sanitizer's pipe) never shift the aim: the N-th
// call is the same call in every run, however the threads are scheduled.
//
//   REVISIT_FAULT_FOLDER  the folder; calls on paths at or under it count
//   REVISIT_FAULT_LOG     a file outside it; each counted call is appended as "<n> <call> <path>"
//                         (a link of an unnamed temporary also names it: "<call> <path> <- <fd path>")
//   REVISIT_FAULT_CALL    the call to aim at (read, write, fdatasync, fsync, syncfs, rename, renameat2, linkat, ...)
//                         or "any" for the N-th counted call of every kind
//   REVISIT_FAULT_WHEN    N, counted from 1 among the counted calls of that kind
//   REVISIT_FAULT_PATH    when set, only calls of that kind on this path (a file or a folder) count for N;
//                         a path ending in "*" stands for every path that begins with what comes before it
//   REVISIT_FAULT_LATER   when set, every later call of that kind fails too
//   REVISIT_FAULT_ERROR   the errno name the call fails with (ENOSPC, EIO, EDQUOT, EROFS, EACCES)
//   REVISIT_FAULT_KILL    when set, the process is killed with SIGKILL before the call instead
//   REVISIT_FAULT_STOP    when set, the process stops itself (SIGSTOP) before the call instead, and
//                         makes the call once it is continued: another program can be run meanwhile
//   REVISIT_FAULT_HOLD    a FIFO: when set, only the calling thread waits before the call instead, until
//                         one byte can be read from the FIFO, while the others go on (the window's loop)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static bool g_ready = false;
static char g_folder[4096];
static size_t g_folderLength = 0;
static int g_log = -1;
static char g_aim[64];
static long g_when = 0;
static bool g_later = false;
static bool g_kill = false;
static bool g_stop = false;
static char g_hold[4096];
static int g_error = 0;
static long g_anyCount = 0;
static char g_aimPath[4096];
static long g_aimPathCount = 0;

struct Counter {
    const char* call;
    long count;
};
static struct Counter g_counts[17] = {{"write", 0},     {"pwrite64", 0}, {"writev", 0},    {"fsync", 0},
                                      {"fdatasync", 0}, {"rename", 0},   {"renameat", 0},  {"renameat2", 0},
                                      {"link", 0},      {"linkat", 0},   {"ftruncate", 0}, {"unlink", 0},
                                      {"unlinkat", 0},  {"mkdir", 0},    {"mkdirat", 0},   {"read", 0},
                                      {"syncfs", 0}};

static int errorNamed(const char* name)
{
    static const struct {
        const char* name;
        int code;
    } known[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EDQUOT", EDQUOT},
                 {"EROFS", EROFS},   {"EACCES", EACCES}, {"EPERM", EPERM}};
    for (size_t i = 0; i < sizeof known / sizeof known[0]; ++i)
        if (strcmp(known[i].name, name) == 0)
            return known[i].code;
    return EIO;
}

static void setUp()
{
    if (g_ready)
        return;
    g_ready = true;
    const char* folder = getenv("REVISIT_FAULT_FOLDER");
    if (folder && *folder && strlen(folder) < sizeof g_folder) {
        strcpy(g_folder, folder);
        g_folderLength = strlen(g_folder);
        while (g_folderLength > 1 && g_folder[g_folderLength - 1] == '/')
            g_folder[--g_folderLength] = '\0';
    }
    const char* log = getenv("REVISIT_FAULT_LOG");
    if (log)
        g_log = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const char* aim = getenv("REVISIT_FAULT_CALL");
    if (aim && strlen(aim) < sizeof g_aim)
        strcpy(g_aim, aim);
    const char* when = getenv("REVISIT_FAULT_WHEN");
    if (when)
        g_when = atol(when);
    const char* aimPath = getenv("REVISIT_FAULT_PATH");
    if (aimPath && strlen(aimPath) < sizeof g_aimPath)
        strcpy(g_aimPath, aimPath);
    g_later = getenv("REVISIT_FAULT_LATER") != NULL;
    g_kill = getenv("REVISIT_FAULT_KILL") != NULL;
    g_stop = getenv("REVISIT_FAULT_STOP") != NULL;
    const char* hold = getenv("REVISIT_FAULT_HOLD");
    if (hold)
        snprintf(g_hold, sizeof g_hold, "%s", hold);
    const char* error = getenv("REVISIT_FAULT_ERROR");
    if (error)
        g_error = errorNamed(error);
}

// Whether path is the aimed one, or begins with the aimed one's part before its closing "*".
static bool isAimedPath(const char* path)
{
    const size_t length = strlen(g_aimPath);
    if (length > 0 && g_aimPath[length - 1] == '*')
        return strncmp(path, g_aimPath, length - 1) == 0;
    return strcmp(path, g_aimPath) == 0;
}

static bool underFolder(const char* path)
{
    return g_folderLength > 0 && path && strncmp(path, g_folder, g_folderLength) == 0
           && (path[g_folderLength] == '\0' || path[g_folderLength] == '/');
}

// The path a descriptor stands for, as the kernel names it ("/dir/#123 (deleted)" for an unnamed one).
static bool pathOf(int fd, char* out, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const long n = syscall(SYS_readlinkat, AT_FDCWD, link, out, size - 1);
    if (n <= 0)
        return false;
    out[n] = '\0';
    return true;
}

static void logLine(const char* text)
{
    if (g_log >= 0)
        syscall(SYS_write, g_log, text, strlen(text));
}

enum Verdict { Pass, Fail };

// Counts one call on the folder and decides whether it fails; kills the process when aimed to.
static enum Verdict decide(const char* call, const char* path, const char* extra)
{
    pthread_mutex_lock(&g_lock);
    long* count = &g_anyCount;
    for (size_t i = 0; i < sizeof g_counts / sizeof g_counts[0]; ++i)
        if (strcmp(g_counts[i].call, call) == 0)
            count = &g_counts[i].count;
    const long ordinal = count == &g_anyCount ? 0 : ++*count;
    const long any = ++g_anyCount;
    bool hit = false;
    if (g_when > 0 && g_aimPath[0]) {
        const long n = strcmp(g_aim, call) == 0 && isAimedPath(path) ? ++g_aimPathCount : 0;
        hit = n > 0 && (n == g_when || (g_later && n > g_when));
    } else if (g_when > 0) {
        const long n = strcmp(g_aim, "any") == 0 ? any : strcmp(g_aim, call) == 0 ? ordinal : 0;
        hit = n > 0 && (n == g_when || (g_later && n > g_when));
    }
    char line[8800];
    snprintf(line, sizeof line, "%s%ld %s %s%s%s\n",
             hit ? (g_kill      ? "KILLED "
                    : g_stop    ? "STOPPED "
                    : g_hold[0] ? "HELD "
                                : "INJECTED ")
                 : "",
             any, call, path, extra ? " <- " : "", extra ? extra : "");
    logLine(line);
    pthread_mutex_unlock(&g_lock);
    if (hit && g_kill)
        raise(SIGKILL);
    if (hit && g_stop) {
        raise(SIGSTOP); // every thread stops; the call goes on as usual once continued
        return Pass;
    }
    if (hit && g_hold[0]) {
        // Past our own read: the wait is not a call on the folder.
        const long fd = syscall(SYS_openat, AT_FDCWD, g_hold, O_RDONLY);
        char byte;
        if (fd >= 0) {
            syscall(SYS_read, (int)fd, &byte, 1);
            syscall(SYS_close, (int)fd);
        }
        return Pass;
    }
    return hit ? Fail : Pass;
}

static enum Verdict onDescriptor(const char* call, int fd)
{
    setUp();
    char path[4096];
    if (!pathOf(fd, path, sizeof path) || !underFolder(path))
        return Pass;
    return decide(call, path, NULL);
}

static enum Verdict onPaths(const char* call, const char* from, const char* to, int fromFd)
{
    setUp();
    char fdPath[4096];
    const char* extra = NULL;
    if (from && *from == '\0' && fromFd >= 0 && pathOf(fromFd, fdPath, sizeof fdPath))
        extra = fdPath; // linkat(fd, "", ..., AT_EMPTY_PATH)
    else if (from && strncmp(from, "/proc/self/fd/", 14) == 0 && pathOf(atoi(from + 14), fdPath, sizeof fdPath))
        extra = fdPath;
    const char* shown = to ? to : from;
    if (!underFolder(shown) && !underFolder(from) && !underFolder(extra))
        return Pass;
    if (to && from && !extra && strcmp(from, to) != 0) {
        snprintf(fdPath, sizeof fdPath, "%s", from);
        extra = fdPath;
    }
    return decide(call, shown, extra);
}

// The next definition of a function, normally libc's (or a sanitizer's in between).
#define NEXT(name)                                                                                                     \
    static __typeof__(name)* next = NULL;                                                                              \
    if (!next)                                                                                                         \
    *(void**)(&next) = dlsym(RTLD_NEXT, #name)

#define FAIL_WITH(result)                                                                                              \
    do {                                                                                                               \
        errno = g_error;                                                                                               \
        return (result);                                                                                               \
    } while (0)

ssize_t read(int fd, void* buffer, size_t size)
{
    NEXT(read);
    if (onDescriptor("read", fd) == Fail)
        FAIL_WITH(-1);
    return next(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size)
{
    NEXT(write);
    if (onDescriptor("write", fd) == Fail)
        FAIL_WITH(-1);
    return next(fd, buffer, size);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off_t offset)
{
    NEXT(pwrite64);
    if (onDescriptor("pwrite64", fd) == Fail)
        FAIL_WITH(-1);
    return next(fd, buffer, size, offset);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset)
{
    return pwrite64(fd, buffer, size, offset);
}

ssize_t writev(int fd, const struct iovec* vector, int count)
{
    NEXT(writev);
    if (onDescriptor("writev", fd) == Fail)
        FAIL_WITH(-1);
    return next(fd, vector, count);
}

int fsync(int fd)
{
    NEXT(fsync);
    if (onDescriptor("fsync", fd) == Fail)
        FAIL_WITH(-1);
    return next(fd);
}

int fdatasync(int fd)
{
    NEXT(fdatasync);
    if (onDescriptor("fdatasync", fd) == Fail)
        FAIL_WITH(-1);
    return next(fd);
}

int syncfs(int fd)
{
    NEXT(syncfs);
    if (onDescriptor("syncfs", fd) == Fail)
        FAIL_WITH(-1);
    return next(fd);
}

int ftruncate64(int fd, off_t length)
{
    NEXT(ftruncate64);
    if (onDescriptor("ftruncate", fd) == Fail)
        FAIL_WITH(-1);
    return next(fd, length);
}

int ftruncate(int fd, off_t length)
{
    return ftruncate64(fd, length);
}

int rename(const char* from, const char* to)
{
    NEXT(rename);
    if (onPaths("rename", from, to, -1) == Fail)
        FAIL_WITH(-1);
    return next(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    NEXT(renameat);
    if (onPaths("renameat", from, to, -1) == Fail)
        FAIL_WITH(-1);
    return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    NEXT(renameat2);
    if (onPaths("renameat2", from, to, -1) == Fail)
        FAIL_WITH(-1);
    return next(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
    NEXT(link);
    if (onPaths("link", from, to, -1) == Fail)
        FAIL_WITH(-1);
    return next(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    NEXT(linkat);
    if (onPaths("linkat", from, to, fromDir) == Fail)
        FAIL_WITH(-1);
    return next(fromDir, from, toDir, to, flags);
}

int unlink(const char* path)
{
    NEXT(unlink);
    if (onPaths("unlink", path, NULL, -1) == Fail)
        FAIL_WITH(-1);
    return next(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    NEXT(unlinkat);
    if (onPaths("unlinkat", path, NULL, -1) == Fail)
        FAIL_WITH(-1);
    return next(dir, path, flags);
}

int mkdir(const char* path, mode_t mode)
{
    NEXT(mkdir);
    if (onPaths("mkdir", path, NULL, -1) == Fail)
        FAIL_WITH(-1);
    return next(path, mode);
}
