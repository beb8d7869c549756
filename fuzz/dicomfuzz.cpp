// The DICOM loader under libFuzzer and AddressSanitizer: every input goes
// through the loader as the helper process runs it, and through the reader
// of the helper's answer, which the program parses.
//
// GDCM, as Debian builds it, stops its process with a failed assertion on
// many broken files (a header cut short, a dose grid without its frame
// count). The program is safe from that: it decodes in a helper process
// and refuses the file when the helper ends. Here such an assertion would
// end the fuzzing at once and hide everything behind it, so a failed
// assertion jumps back to this harness and the input counts as refused.
// What is left for the fuzzer to find is what the program would meet:
// reads and writes out of bounds, in the loader or in GDCM.
//
// The helper process also runs under a memory limit, the floor under the
// loader's checks of declared lengths; here an allocation beyond
// kLargestAllocation fails the same way (std::bad_alloc, the file refused)
// instead of counting as running out of memory.

#include <QByteArray>
#include <QString>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <gdcmTrace.h>

#include "imaging/dicomimage.h"
#include "imaging/dicomloader.h"
#include "imaging/dicomwire.h"

namespace {

std::jmp_buf g_refused;
bool g_inLoader = false;

constexpr std::size_t kLargestAllocation = std::size_t(256) << 20;

void *allocate(std::size_t size)
{
    if (size > kLargestAllocation)
        throw std::bad_alloc();
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void *operator new(std::size_t size)
{
    return allocate(size);
}
void *operator new[](std::size_t size)
{
    return allocate(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return size > kLargestAllocation ? nullptr : std::malloc(size ? size : 1);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return size > kLargestAllocation ? nullptr : std::malloc(size ? size : 1);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

// glibc's handler of a failed assert(), which the GDCM libraries call.
extern "C" [[noreturn]] void __assert_fail(const char *, const char *, unsigned int, const char *) noexcept
{
    if (g_inLoader)
        std::longjmp(g_refused, 1);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // GDCM's complaints about every broken input would be most of the work.
    gdcm::Trace::SetWarning(false);
    gdcm::Trace::SetError(false);
    gdcm::Trace::SetDebug(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));

    DicomImage image;
    QString detail;
    g_inLoader = true;
    if (setjmp(g_refused) == 0)
        DicomLoader::loadBytes(bytes, &image, &detail);
    g_inLoader = false;

    // The answer the program reads from the helper: outside input too.
    DicomLoader::Result result = DicomLoader::Unreadable;
    DicomImage answered;
    QString said;
    DicomWire::read(bytes, &result, &said, &answered);
    return 0;
}
