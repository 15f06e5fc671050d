// libFuzzer target: any byte string as a JPEG and as a BMP picture. Each decoding either gives an
// RGB picture no larger than the cap or fails with a message; the cap also keeps every input's
// memory bounded (at most 4096 x 4096 pixels). The quick check of a JPEG gives the decoding's
// verdict and message.

#include "media/pictures/ImageFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char* Fault(const PictureLoad& load) {
    if (!load.ok())
        return load.error.isEmpty() ? "failed without a message" : nullptr;
    if (load.image.format() != QImage::Format_RGB32)
        return "picture not in RGB32";
    if (load.image.width() < 1 || load.image.height() < 1 || load.image.width() > MaxPictureSide ||
        load.image.height() > MaxPictureSide)
        return "picture size beyond the cap";
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const struct {
        const char* kind;
        PictureLoad load;
    } results[] = {{"JPEG", DecodeJpeg(bytes)}, {"BMP", DecodeBmp(bytes)}};
    for (const auto& result : results) {
        if (const char* fault = Fault(result.load)) {
            std::fprintf(stderr, "fault (%s): %s\n", result.kind, fault);
            std::abort();
        }
    }
    // The start-up check of a full picture must fail exactly when, and as, its decoding would.
    const QString checked = JpegDecodeError(bytes);
    if (checked != results[0].load.error) {
        std::fprintf(stderr, "fault (JPEG check): \"%s\" where the decoding gives \"%s\"\n",
                     qPrintable(checked), qPrintable(results[0].load.error));
        std::abort();
    }
    return 0;
}
