#include "JpegDecoder.h"

#include "BannerPicture.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace
{
struct TJpegError
{
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

[[noreturn]] void OnFatal(j_common_ptr Info)
{
    std::longjmp(reinterpret_cast<TJpegError*>(Info->err)->Jump, 1);
}

// Warnings (a picture cut short, say) are not printed; libjpeg decodes what it can.
void OnMessage(j_common_ptr) {}

// Everything the decoding touches lives here, outside the frame that calls setjmp, so that a
// jump back from libjpeg leaves nothing half-destroyed or indeterminate.
struct TJpegJob
{
    jpeg_decompress_struct Info;
    TJpegError Error;
    QImage Image;
    std::vector<JSAMPLE> Row;
};

// Converts one decoded CMYK row. Adobe writes the inks inverted, which is what most CMYK JPEGs
// on the web carry.
void CmykToRgb(const JSAMPLE* In, QRgb* Out, JDIMENSION Width, bool Inverted)
{
    for (JDIMENSION x = 0; x < Width; ++x, In += 4)
    {
        int c = In[0], m = In[1], y = In[2], k = In[3];
        if (!Inverted)
        {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        Out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

// Only trivially destructible locals from here on: libjpeg leaves this function by longjmp on
// any fatal error.
bool RunJob(TJpegJob& Job, std::FILE* File)
{
    if (setjmp(Job.Error.Jump))
    {
        jpeg_destroy_decompress(&Job.Info);
        return false;
    }
    jpeg_create_decompress(&Job.Info);
    jpeg_stdio_src(&Job.Info, File);
    jpeg_read_header(&Job.Info, TRUE);
    if (!TBannerPicture::SizeAllowed(Job.Info.image_width, Job.Info.image_height))
    {
        jpeg_destroy_decompress(&Job.Info);
        return false;
    }

    const bool cmyk = Job.Info.jpeg_color_space == JCS_CMYK || Job.Info.jpeg_color_space == JCS_YCCK;
    const bool grey = Job.Info.jpeg_color_space == JCS_GRAYSCALE;
    Job.Info.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&Job.Info);

    const JDIMENSION width = Job.Info.output_width;
    const JDIMENSION height = Job.Info.output_height;
    Job.Image = QImage(static_cast<int>(width), static_cast<int>(height),
                       cmyk ? QImage::Format_RGB32 : grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (Job.Image.isNull())
    {
        jpeg_destroy_decompress(&Job.Info);
        return false;
    }
    if (cmyk)
        Job.Row.resize(static_cast<std::size_t>(width) * 4);
    while (Job.Info.output_scanline < height)
    {
        const JDIMENSION y = Job.Info.output_scanline;
        JSAMPROW row = cmyk ? Job.Row.data() : Job.Image.scanLine(static_cast<int>(y));
        if (jpeg_read_scanlines(&Job.Info, &row, 1) != 1)
            break;
        if (cmyk)
            CmykToRgb(Job.Row.data(), reinterpret_cast<QRgb*>(Job.Image.scanLine(static_cast<int>(y))), width,
                      Job.Info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&Job.Info);
    jpeg_destroy_decompress(&Job.Info);
    return true;
}

struct TFileCloser
{
    void operator()(std::FILE* File) const { std::fclose(File); }
};
} // namespace

QImage TJpegDecoder::Decode(const std::string& FileName)
{
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(FileName.c_str(), "rb"));
    if (!file)
        return QImage();
    auto job = std::make_unique<TJpegJob>();
    job->Info.err = jpeg_std_error(&job->Error.Manager);
    job->Error.Manager.error_exit = OnFatal;
    job->Error.Manager.output_message = OnMessage;
    if (!RunJob(*job, file.get()))
        return QImage();
    return job->Image;
}
