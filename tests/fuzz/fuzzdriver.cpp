// Runs a libFuzzer target (LLVMFuzzerTestOneInput) without libFuzzer: every input of its seed
// corpus, then a fixed number of inputs made from them by deterministic mutations. The targets
// link the same sanitized core library as the tests, which a second compiler's fuzzing runtime
// could not share, so CI fuzzes with this driver; scripts/fuzz-projectfile runs the real
// libFuzzer for long, coverage-guided sessions by hand.
//
//   fuzz_<name> [-runs=N] [-seed=N] [-max_len=N] [-dict=FILE] CORPUS_DIR_OR_FILE...
//
// The mutations know nothing of the format; they are the ones that matter for the inputs here:
// bit flips, interesting bytes and big-endian 32-bit counts, cut, repeated and spliced chunks,
// and dictionary tokens. An input that crashes is written to ./fuzz-crash-<name> first.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// A sanitizer runtime can save the input before it ends the process. The compiler ships the
// runtime's header whether or not the runtime is linked, so the header alone proves nothing:
// the hook is called only where the build says that a runtime is linked (ZV_SANITIZER_RUNTIME)
// or the compiler was asked to sanitize addresses (which links the runtime itself).
#if defined(__SANITIZE_ADDRESS__)
#define ZV_HAVE_SANITIZER_API 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define ZV_HAVE_SANITIZER_API 1
#endif
#endif
#if defined(ZV_SANITIZER_RUNTIME) && !defined(ZV_HAVE_SANITIZER_API)
#define ZV_HAVE_SANITIZER_API 1
#endif
#ifdef ZV_HAVE_SANITIZER_API
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// The input in hand, for the crash handlers (which may not allocate).
const char *g_current = nullptr;
size_t g_currentSize = 0;
char g_crashPath[512] = "fuzz-crash";

void saveCurrentInput()
{
    if (!g_current)
        return;
    const int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < g_currentSize) {
        const ssize_t n = ::write(fd, g_current + done, g_currentSize - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    const char note[] = "\nfuzz driver: the failing input is in ";
    [[maybe_unused]] ssize_t ignored = ::write(2, note, sizeof note - 1);
    ignored = ::write(2, g_crashPath, std::strlen(g_crashPath));
    ignored = ::write(2, "\n", 1);
}

void onSignal(int sig)
{
    saveCurrentInput();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// xorshift64*: the same sequence on every machine and library.
struct Random
{
    uint64_t state;
    uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ull;
    }
    // 0 .. n-1; n > 0
    size_t below(size_t n) { return size_t(next() % n); }
    bool chance(int inN) { return below(size_t(inN)) == 0; }
};

const uint8_t InterestingBytes[] = {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff, '<', '>', '"', '&', '/'};
const uint32_t InterestingWords[] = {0u,          1u,          2u,          0x7fu,      0xffu,
                                     0x100u,      0xffffu,     0x10000u,    0x7fffffffu, 0x7ffffff0u,
                                     0x80000000u, 0xfffffffeu, 0xffffffffu, 8u,          9u,
                                     10u,         11u,         12u,         28u,        67u,
                                     127u};

// libFuzzer's dictionary form: one token per line, `"text"` or `name="text"`, with \\, \" and
// \xNN escapes; lines starting with # are comments.
QList<QByteArray> readDictionary(const QString &path, bool *ok)
{
    QList<QByteArray> tokens;
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok)
        return tokens;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype open = line.indexOf('"');
        if (open < 0 || !line.endsWith('"') || line.size() - open < 2)
            continue;
        const QByteArray body = line.mid(open + 1, line.size() - open - 2);
        QByteArray token;
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (body.at(i) == '\\' && i + 1 < body.size()) {
                const char e = body.at(++i);
                if (e == 'x' && i + 2 < body.size()) {
                    token.append(char(body.mid(i + 1, 2).toInt(nullptr, 16)));
                    i += 2;
                } else {
                    token.append(e);
                }
            } else {
                token.append(body.at(i));
            }
        }
        if (!token.isEmpty())
            tokens.append(token);
    }
    return tokens;
}

void mutate(QByteArray &data, const QList<QByteArray> &corpus, const QList<QByteArray> &dict,
            Random &rnd, qsizetype maxLen)
{
    const int rounds = 1 + int(rnd.below(4));
    for (int r = 0; r < rounds; ++r) {
        const qsizetype n = data.size();
        switch (rnd.below(dict.isEmpty() ? 8 : 9)) {
        case 0: // flip a bit
            if (n > 0)
                data[qsizetype(rnd.below(size_t(n)))] ^= char(1u << rnd.below(8));
            break;
        case 1: // an interesting byte
            if (n > 0)
                data[qsizetype(rnd.below(size_t(n)))] =
                    char(InterestingBytes[rnd.below(sizeof InterestingBytes)]);
            break;
        case 2: // an interesting big-endian count over four bytes
            if (n >= 4) {
                const qsizetype at = qsizetype(rnd.below(size_t(n - 3)));
                const uint32_t v = InterestingWords[rnd.below(std::size(InterestingWords))];
                for (int k = 0; k < 4; ++k)
                    data[at + k] = char((v >> (24 - 8 * k)) & 0xff);
            }
            break;
        case 3: { // cut a chunk
            if (n == 0)
                break;
            const qsizetype at = qsizetype(rnd.below(size_t(n)));
            data.remove(at, qsizetype(1 + rnd.below(size_t(qMin<qsizetype>(n - at, 64)))));
            break;
        }
        case 4: { // repeat a chunk where it stands (nesting, long lists)
            if (n == 0)
                break;
            const qsizetype at = qsizetype(rnd.below(size_t(n)));
            const QByteArray chunk = data.mid(at, qsizetype(1 + rnd.below(size_t(qMin<qsizetype>(n - at, 32)))));
            const int times = 1 + int(rnd.below(rnd.chance(8) ? 200 : 4));
            data.insert(at, chunk.repeated(times));
            break;
        }
        case 5: { // copy a chunk elsewhere
            if (n == 0)
                break;
            const qsizetype from = qsizetype(rnd.below(size_t(n)));
            const QByteArray chunk = data.mid(from, qsizetype(1 + rnd.below(size_t(qMin<qsizetype>(n - from, 32)))));
            data.insert(qsizetype(rnd.below(size_t(n + 1))), chunk);
            break;
        }
        case 6: { // splice with another corpus input
            const QByteArray &other = corpus.at(qsizetype(rnd.below(size_t(corpus.size()))));
            const qsizetype keep = qsizetype(rnd.below(size_t(n + 1)));
            const qsizetype from = qsizetype(rnd.below(size_t(other.size() + 1)));
            data = data.left(keep) + other.mid(from);
            break;
        }
        case 7: // insert a random byte
            data.insert(qsizetype(rnd.below(size_t(n + 1))), char(rnd.below(256)));
            break;
        default: // insert a dictionary token
            data.insert(qsizetype(rnd.below(size_t(n + 1))),
                        dict.at(qsizetype(rnd.below(size_t(dict.size())))));
            break;
        }
    }
    if (data.size() > maxLen)
        data.truncate(maxLen);
}

int runOne(const QByteArray &input)
{
    // A private copy, so a target reading past the end is caught by the sanitizer.
    QByteArray copy(input.constData(), input.size());
    g_current = copy.constData();
    g_currentSize = size_t(copy.size());
    const int rc = LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(copy.constData()),
                                          size_t(copy.size()));
    g_current = nullptr;
    return rc;
}

bool numberFlag(const char *arg, const char *name, long long *out)
{
    const size_t len = std::strlen(name);
    if (std::strncmp(arg, name, len) != 0)
        return false;
    *out = std::atoll(arg + len);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    long long runs = 1000, seed = 1, maxLen = 64 * 1024;
    QString dictPath;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (numberFlag(a, "-runs=", &runs) || numberFlag(a, "-seed=", &seed)
            || numberFlag(a, "-max_len=", &maxLen))
            continue;
        if (std::strncmp(a, "-dict=", 6) == 0) {
            dictPath = QString::fromLocal8Bit(a + 6);
            continue;
        }
        if (a[0] == '-') {
            std::fprintf(stderr, "fuzz driver: unknown option %s\n", a);
            return 2;
        }
        paths << QString::fromLocal8Bit(a);
    }
    const QString name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    std::snprintf(g_crashPath, sizeof g_crashPath, "fuzz-crash-%s", qPrintable(name));

    QList<QByteArray> corpus;
    for (const QString &p : std::as_const(paths)) {
        QStringList files;
        if (QFileInfo(p).isDir()) {
            const QDir dir(p);
            for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
                files << dir.filePath(f);
        } else {
            files << p;
        }
        for (const QString &f : std::as_const(files)) {
            QFile file(f);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "fuzz driver: cannot read %s\n", qPrintable(f));
                return 2;
            }
            corpus << file.readAll();
        }
    }
    if (corpus.isEmpty()) {
        std::fprintf(stderr, "fuzz driver: %s has no seed corpus (fuzz/corpus/%s/)\n",
                     qPrintable(name), qPrintable(name));
        return 2;
    }
    QList<QByteArray> dict;
    if (!dictPath.isEmpty()) {
        bool ok = false;
        dict = readDictionary(dictPath, &ok);
        if (!ok) {
            std::fprintf(stderr, "fuzz driver: cannot read %s\n", qPrintable(dictPath));
            return 2;
        }
    }

#ifdef ZV_HAVE_SANITIZER_API
    __sanitizer_set_death_callback(saveCurrentInput);
#endif
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, onSignal);

    for (const QByteArray &input : std::as_const(corpus))
        runOne(input);
    Random rnd{uint64_t(seed) * 0x9E3779B97F4A7C15ull + 1};
    for (long long i = 0; i < runs; ++i) {
        QByteArray input = corpus.at(qsizetype(rnd.below(size_t(corpus.size()))));
        mutate(input, corpus, dict, rnd, qsizetype(maxLen));
        runOne(input);
    }
    std::printf("%s: %lld seed inputs and %lld mutated inputs ran cleanly\n", qPrintable(name),
                (long long)corpus.size(), runs);
    return 0;
}
