// calivern-dicom: decodes one DICOM file for the program, in a process of
// its own so that a file GDCM cannot cope with ends this process, not the
// program's. Reads the file's bytes from its input, writes the answer
// (DicomWire) to its output; opens no file and takes no argument.

#include <QByteArray>
#include <QFile>
#include <QtGlobal>
#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <unistd.h>
#endif
#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

#include "imaging/dicomloader.h"
#include "imaging/dicomwire.h"

namespace {

// The most this process may take while it reads a file of `fileBytes`:
// room for the libraries and a few copies of the file (a deflated dataset
// inflates to several). GDCM allocates a value at its declared length
// before reading it; the loader checks those lengths first, and this is the
// floor under what it cannot see: an allocation beyond it fails, and the
// file is refused. Once the image's size is known and checked, three
// copies of its decoded frames are allowed on top.
qint64 readingBudget(qint64 fileBytes)
{
    return (qint64(1) << 30) + 8 * fileBytes;
}

#if defined(__SANITIZE_ADDRESS__)
#define CALIVERN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CALIVERN_ASAN 1
#endif
#endif

void limitMemory(qint64 bytes)
{
#if defined(CALIVERN_ASAN)
    // AddressSanitizer reserves terabytes of address space for its shadow
    // at start; a limit on the address space would end every run. It
    // reports an allocation beyond its own limit instead.
    Q_UNUSED(bytes)
#elif defined(Q_OS_UNIX)
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    const rlim_t wanted = rlim_t(bytes);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted)
        return;
    limit.rlim_cur = wanted;
    setrlimit(RLIMIT_AS, &limit);
#elif defined(Q_OS_WIN)
    // A job of its own whose process may commit no more than `bytes`.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    info.ProcessMemoryLimit = SIZE_T(bytes);
    if (SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info))
        AssignProcessToJobObject(job, GetCurrentProcess());
#else
    Q_UNUSED(bytes)
#endif
}

} // namespace

int main()
{
#if defined(__GLIBC__)
    // The file, the codec's output and the image are each megabytes; glibc
    // would map and unmap every one afresh, and the kernel clear its pages
    // each time. Kept in the heap, a freed buffer serves the next one.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
#if defined(Q_OS_LINUX)
    // The answer is megabytes; through the usual 64 KB pipe the two
    // processes would take turns hundreds of times. A failure only costs time.
    fcntl(STDIN_FILENO, F_SETPIPE_SZ, 1 << 20);
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
    QFile in;
    QFile out;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
        return 2;
    QByteArray bytes;
    for (;;) {
        // Blocks until the program sends more, or closes its end.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
        if (bytes.size() > DicomLoader::kMaxFileBytes)
            break;
    }
    DicomImage image;
    QString detail;
    DicomLoader::Result result = DicomLoader::TooLarge;
    if (bytes.size() <= DicomLoader::kMaxFileBytes) {
        const qint64 reading = readingBudget(bytes.size());
        limitMemory(reading);
        result = DicomLoader::loadBytes(bytes, &image, &detail,
                                        [reading](qint64 decoded) { limitMemory(reading + 3 * decoded); });
    }
    // Straight to the output: the pixels are not copied into an answer first.
    return DicomWire::write(&out, result, detail, image) && out.flush() ? 0 : 3;
}
