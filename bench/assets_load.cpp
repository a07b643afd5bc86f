// Loading speed of the assets: a set of corpus pictures through the readers
// (and, run in a run directory, every picture of data/), the normal map of a
// 2048 x 1024 height picture measured against libjpeg decoding that same
// picture (the ratios are printed at the end; in a run directory, the
// program's own height pictures are measured too), and smooth
// normals of growing meshes (their time should grow linearly with the faces).
//
//   bench_assets_load [corpus directory] [benchmark options]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "assets/Model.h"
#include "image/Image.h"
#include "image/PictureKind.h"

namespace {

// Taken from this source file's path as the compiler recorded it, so the default works only while
// the source tree stays where it was built. main may replace it, and BM_LoadCorpusPictures reads
// it only when it runs.
std::string gCorpus =
    std::filesystem::path(__FILE__).parent_path().string() + "/../../shared/corpus";

// ---- the height picture: 2048 x 1024 grey, quality 90, as the Earth's

constexpr int kWidth = 2048;
// Both sides are multiples of 256, so the cells in Relief, from 256 down to 2, divide the picture
// without a remainder.
constexpr int kHeight = 1024;

// Smooth fractal relief with fine detail, deterministic.
std::vector<std::uint8_t> Relief() {
    // Sums eight octaves of value noise (cells of 256, 128 and so on down to 2). Each octave fills
    // a coarse lattice with random values and interpolates between them. The fixed seed gives the
    // same picture on every run, which keeps timings comparable.
    std::vector<float> field(static_cast<std::size_t>(kWidth) * kHeight, 0.0f);
    std::uint32_t seed = 12345;
    // A linear congruential generator that relies on unsigned wrap-around. The low 8 bits, the
    // least random ones, are dropped. The remaining 24 fit a float exactly, so the result lies in
    // [0, 1).
    const auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int octave = 0, cell = 256; cell >= 2; ++octave, cell /= 2) {
        // Leaves room for the right and lower neighbours. With cell 256 the lattice is 9 x 6, and
        // the last pixel column, 2047, has gx 7 and reads lattice columns 7 and 8.
        const int cw = kWidth / cell + 1;
        const int ch = kHeight / cell + 2;
        std::vector<float> lattice(static_cast<std::size_t>(cw) * ch);
        for (float& v : lattice) {
            v = random();
        }
        // Halves with each octave: 1, 1/2 and so on to 1/128. The sum is 1.9921875, which bounds
        // the field from above.
        const float amplitude = 1.0f / static_cast<float>(1 << octave);
        for (int y = 0; y < kHeight; ++y) {
            const int gy = y / cell;
            const float fy = static_cast<float>(y % cell) / cell;
            for (int x = 0; x < kWidth; ++x) {
                const int gx = x / cell;
                const float fx = static_cast<float>(x % cell) / cell;
                const auto at = [&](int i, int j) {
                    return lattice[static_cast<std::size_t>(j) * cw + (i % cw)];
                };
                // Bilinear interpolation: along x on the lattice rows above and below the pixel,
                // then between those two results by fy.
                const float top = at(gx, gy) + (at(gx + 1, gy) - at(gx, gy)) * fx;
                const float bottom = at(gx, gy + 1) + (at(gx + 1, gy + 1) - at(gx, gy + 1)) * fx;
                field[static_cast<std::size_t>(y) * kWidth + x] +=
                    amplitude * (top + (bottom - top) * fy);
            }
        }
    }
    std::vector<std::uint8_t> grey(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The field stays within 1.9921875, and 1.9921875 * 128 = 255, so the scale uses the
        // byte's range. The clamp guards the cast, since converting a float too large for the byte
        // is undefined.
        grey[i] = static_cast<std::uint8_t>(std::fmin(255.0f, field[i] * 128.0f));
    }
    return grey;
}

// Compresses in memory. The input must hold kWidth * kHeight bytes, one per pixel, without row
// padding, because rows are addressed by kWidth alone.
std::vector<std::uint8_t> EncodeJpeg(const std::vector<std::uint8_t>& grey) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // Must be set before jpeg_create_compress, which already reports its errors through it. The
    // standard handler ends the process on a fatal error, so no return codes are checked below.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the output itself and grows it as needed. The pointer
    // and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // Needs in_color_space to be set already, and resets the compression settings, so the quality
    // has to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const, but the compressor only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(grey.data() +
                                            static_cast<std::size_t>(info.next_scanline) * kWidth);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied first, because the buffer came from libjpeg's malloc and is freed by hand on the next
    // line.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// The static initialiser makes and writes the picture on the first call only. Later calls,
// including those from RatioReporter::Finalize through HeightPictures, just return the path. The
// path is returned even if the file could not be opened for writing; the benchmarks find that out
// when they open it.
const std::string& HeightPicturePath() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "orvanta-bench-height.jpg").string();
        const std::vector<std::uint8_t> jpeg = EncodeJpeg(Relief());
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (f != nullptr) {
            std::fwrite(jpeg.data(), 1, jpeg.size(), f);
            std::fclose(f);
        }
        return file;
    }();
    return path;
}

// libjpeg alone: the file decoded into one reused buffer.
void LibjpegDecode(benchmark::State& state, const std::string& path) {
    // Lives outside the loop, so the resize below allocates in the first iteration and then finds
    // the size unchanged.
    std::vector<std::uint8_t> pixels;
    std::int64_t count = 0;
    for (auto _ : state) {
        // Opening and reading the file are part of the timed decoding.
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) {
            state.SkipWithError("picture not found");
            return;
        }
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, f);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // Bytes per row. The output dimensions are read here because jpeg_start_decompress has
        // filled them in by now.
        const std::size_t row =
            static_cast<std::size_t>(info.output_width) * info.output_components;
        pixels.resize(row * info.output_height);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[16];
            for (int i = 0; i < 16; ++i) {
                // Offers 16 rows at once, clamped to the last row so that no pointer leaves the
                // buffer. In a picture 1024 high, at scanline 1016, the pointers are rows 1016 to
                // 1023 and then row 1023 eight more times.
                rows[i] = pixels.data() + row * std::min<std::size_t>(info.output_scanline + i,
                                                                      info.output_height - 1);
            }
            // May deliver fewer than 16 rows, so the loop goes by output_scanline and not by a
            // step of its own.
            jpeg_read_scanlines(&info, rows, 16);
        }
        count += static_cast<std::int64_t>(info.output_width) * info.output_height;
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(f);
        benchmark::DoNotOptimize(pixels.data());
    }
    // Items are pixels, as in MakeNormalMap, so the two rates can be compared directly.
    state.SetItemsProcessed(count);
}

// The normal map of the decoded picture. Each iteration starts from a fresh
// copy of the heights (not timed).
void MakeNormalMap(benchmark::State& state, const std::string& path, int channel, float strength) {
    // Decoded once, before timing, and kept unchanged as the source of the copies.
    Image decoded;
    if (!decoded.ReadJpeg(path.c_str())) {
        state.SkipWithError("picture not readable");
        return;
    }
    Image image;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[decoded.ByteSize()]);
        std::memcpy(copy.get(), decoded.Pixels(), decoded.ByteSize());
        // Ownership of the copy moves into the image. The pixel size and channel order go with it,
        // so that channel selects the same data as in the decoded picture.
        image.Assign(decoded.BytesPerPixel(), decoded.Width(), decoded.Height(), std::move(copy),
                     decoded.Order());
        state.ResumeTiming();
        image.MakeNormalMap(channel, strength);
        benchmark::DoNotOptimize(image.Pixels());
    }
    state.SetItemsProcessed(state.iterations() * decoded.Width() * decoded.Height());
}

// The pictures compared: the synthetic relief (channel 0, strength 1.0, as
// the Earth's), and the program's own height pictures when the benchmark runs
// in a run directory that holds the generated data.
struct HeightPicture {
    // Ends the names of both benchmarks of this picture and is part of the key under which
    // RatioReporter finds their times, so it must be unique.
    std::string name;
    std::string path;
    int channel;
    float strength;
};

std::vector<HeightPicture> HeightPictures() {
    // The relief is always present and comes first. Calling HeightPicturePath here also writes the
    // file if that has not happened yet.
    std::vector<HeightPicture> pictures = {{"Relief2048x1024", HeightPicturePath(), 0, 1.0f}};
    const HeightPicture data[] = {{"Earthbump", "data/Orvanta/Earthbump.JPG", 0, 1.0f},
                                  {"marsbump", "data/Orvanta/marsbump.jpg", 0, 0.15f},
                                  {"mercury", "data/Orvanta/mercury.jpg", 0, 0.15f}};
    for (const HeightPicture& p : data) {
        // The paths are relative to the working directory. Outside a run directory these entries
        // are left out without an error.
        if (std::filesystem::exists(p.path)) {
            pictures.push_back(p);
        }
    }
    return pictures;
}

// The list must not be empty, since the result of min_element is dereferenced. The library passes
// one value per repetition, here seven.
double Least(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// The machine is shared: each is repeated, and the pair is compared by the
// least processor time, the run least disturbed by other work.
void RegisterHeightPictureBenchmarks() {
    for (const HeightPicture& p : HeightPictures()) {
        // The text before the slash is repeated in RatioReporter::Finalize. If it changes only
        // here, the ratio is no longer found and its line is not printed.
        benchmark::RegisterBenchmark(("BM_LibjpegDecode/" + p.name).c_str(), LibjpegDecode, p.path)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(7)
            ->ComputeStatistics("least", Least);
        benchmark::RegisterBenchmark(("BM_MakeNormalMap/" + p.name).c_str(), MakeNormalMap, p.path,
                                     p.channel, p.strength)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(7)
            ->ComputeStatistics("least", Least);
    }
}

// ---- the scene's own pictures, when run in a run directory with data/

std::vector<std::string> ScenePicturePaths() {
    std::vector<std::string> paths;
    std::error_code error;
    // With the error code, a missing data directory gives an empty range instead of an exception,
    // so the result is an empty list.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("data", error)) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() && PictureKindOf(path.c_str()) != PictureKind::None) {
            paths.push_back(path);
        }
    }
    // Directory order is unspecified. Sorting makes each run load the pictures in the same order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// One iteration loads the whole list, each file into a new Image, so allocation and release are
// timed too. The first unreadable picture ends the benchmark with an error, since a partial sum
// would not be comparable.
void LoadPictures(benchmark::State& state, const std::vector<std::string>& paths) {
    std::int64_t pixels = 0;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            Image image;
            if (!image.TryLoad(path.c_str())) {
                state.SkipWithError(("cannot read " + path).c_str());
                return;
            }
            // Widened before multiplying, so the product is formed in 64 bits.
            pixels += static_cast<std::int64_t>(image.Width()) * image.Height();
        }
    }
    state.SetItemsProcessed(pixels);
    state.counters["files"] = static_cast<double>(paths.size());
}

// Registers nothing when no pictures are found, so a run elsewhere shows no failed benchmark.
void RegisterScenePictureBenchmark() {
    const std::vector<std::string> paths = ScenePicturePaths();
    if (!paths.empty()) {
        benchmark::RegisterBenchmark("BM_LoadScenePictures", LoadPictures, paths)
            ->Unit(benchmark::kMillisecond);
    }
}

// ---- corpus pictures, all three readers

const char* const kCorpusPictures[] = {"bmp/g/pal1.bmp",
                                       "bmp/g/pal4.bmp",
                                       "bmp/g/pal8.bmp",
                                       "bmp/g/rgb24.bmp",
                                       "bmp/g/rgb32.bmp",
                                       "bmp/extra/good/dxsdk_concrete.bmp",
                                       "bmp/extra/good/dxsdk_spotlight.bmp",
                                       "tga/dxsdk/checker.tga",
                                       "tga/dxsdk/dent_NM_height.tga",
                                       "tga/image-rs/black_white.tga",
                                       "tga/pillow/rgb32rle.tga",
                                       "tga/truevision/utc16.tga",
                                       "jpeg/good/pillow_hopper.jpg",
                                       "jpeg/good/pillow_pil_sample_rgb.jpg",
                                       "jpeg/good/libjpeg-turbo_testorig.jpg",
                                       "jpeg/good/mozilla_jpg-progressive.jpg",
                                       "jpeg/good/libjpeg-turbo_testimgari.jpg",
                                       "3ds/assimp-nonbsd/jeep1.jpg",
                                       "3ds/assimp-nonbsd/m_rifl.bmp"};

// Builds the paths at run time. The BENCHMARK registration happens before main, when gCorpus still
// has its default value.
void BM_LoadCorpusPictures(benchmark::State& state) {
    std::vector<std::string> paths;
    for (const char* p : kCorpusPictures) {
        paths.push_back(gCorpus + "/" + p);
    }
    LoadPictures(state, paths);
}

// ---- smooth normals: a grid of vertices, two faces per cell

ModelObject GridObject(int side) {
    // Side 3 gives 9 vertices and 2 * 2 * 2 = 8 faces. The side must not exceed 256, or the 16-bit
    // indices wrap.
    const int vertices = side * side;
    const int faces = 2 * (side - 1) * (side - 1);
    ModelObject o;
    o.vertexCount = vertices;
    o.faceCount = faces;
    o.vertices.reset(new Vector3[static_cast<std::size_t>(vertices)]);
    o.faces.reset(new std::uint16_t[static_cast<std::size_t>(faces) * 3]);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // A wavy height over a flat x-z grid, so the normals differ from vertex to vertex.
            o.vertices[y * side + x] =
                Vector3(static_cast<float>(x), std::sin(x * 0.3f) * std::cos(y * 0.2f),
                        static_cast<float>(y));
        }
    }
    std::size_t f = 0;
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            const auto v = [side](int i, int j) {
                // At side 256 the largest index is 255 * 256 + 255 = 65535, the last one that
                // fits.
                return static_cast<std::uint16_t>(j * side + i);
            };
            // Two triangles sharing a diagonal and winding the same way, so their normals point to
            // the same side. With side 4 the first cell gives 0, 1, 4 and 4, 1, 5.
            const std::uint16_t quad[6] = {v(x, y),     v(x + 1, y), v(x, y + 1),
                                           v(x, y + 1), v(x + 1, y), v(x + 1, y + 1)};
            // f counts faces, at three indices each, so the six indices fill faces f and f + 1.
            std::memcpy(&o.faces[f * 3], quad, sizeof quad);
            f += 2;
        }
    }
    return o;
}

void BM_ComputeNormals(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int faces = 2 * (side - 1) * (side - 1);
    for (auto _ : state) {
        // Building the grid is not timed. Each iteration needs a new model, so that ComputeNormals
        // does not start from earlier results.
        state.PauseTiming();
        Model model;
        model.Objects().push_back(GridObject(side));
        state.ResumeTiming();
        model.ComputeNormals();
        benchmark::DoNotOptimize(model.Objects()[0].normals.get());
        state.PauseTiming(); // the model's release is not part of the step
        model.Objects().clear();
        state.ResumeTiming();
    }
    // The fit uses the face count, not the side: doubling the side makes about four times the
    // faces.
    state.SetComplexityN(faces);
    state.counters["faces"] = faces;
}

// The same grid through the scanning method: each vertex visits every face.
void BM_ComputeNormalsByScanning(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int vertices = side * side;
    const int faces = 2 * (side - 1) * (side - 1);
    ModelObject o = GridObject(side);
    std::vector<Vector3> faceNormals(static_cast<std::size_t>(faces));
    std::vector<Vector3> normals(static_cast<std::size_t>(vertices));
    for (auto _ : state) {
        // The cross products are not normalised. Their length is twice the triangle's area, so
        // larger faces weigh more in the sums below.
        for (int f = 0; f < faces; ++f) {
            const std::uint16_t* c = &o.faces[static_cast<std::size_t>(f) * 3];
            faceNormals[f] =
                Cross(o.vertices[c[1]] - o.vertices[c[0]], o.vertices[c[2]] - o.vertices[c[0]]);
        }
        for (int i = 0; i < vertices; ++i) {
            Vector3 sum;
            int count = 0;
            for (int f = 0; f < faces; ++f) {
                const std::uint16_t* c = &o.faces[static_cast<std::size_t>(f) * 3];
                // The test is a single condition, so a face adds to a vertex at most once.
                if (c[0] == i || c[1] == i || c[2] == i) {
                    sum += faceNormals[f];
                    ++count;
                }
            }
            // Avoids dividing by zero for a vertex that belongs to no face.
            if (count > 0) {
                normals[i] = sum * (1.0f / static_cast<float>(count));
                NormalizeOrZero(normals[i]);
            }
        }
        benchmark::DoNotOptimize(normals.data());
    }
    // Vertices number about half the faces, so vertices times faces grows with the square of N. At
    // side 16 that is 256 * 450 = 115200 visits.
    state.SetComplexityN(faces);
    state.counters["faces"] = faces;
}

BENCHMARK(BM_LoadCorpusPictures)->Unit(benchmark::kMillisecond);
// 16 x 16 .. 256 x 256 vertices (450 .. 130 050 faces); 16-bit indices cap the side at 256.
BENCHMARK(BM_ComputeNormals)
    ->RangeMultiplier(2)
    ->Range(16, 256)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
// For contrast: every vertex scanning every face, as first described.
BENCHMARK(BM_ComputeNormalsByScanning)
    ->RangeMultiplier(2)
    ->Range(16, 64)
    ->Complexity(benchmark::oNSquared)
    ->Unit(benchmark::kMicrosecond);

// Prints the console report and then the normal-map / decode ratio of
// processor time (least and median over the repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Picks the aggregate rows out of the results as they arrive, under keys such as
    // "BM_LibjpegDecode/Relief2048x1024|least", and then lets the base class print them as usual.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && !run.error_occurred) {
                times_[run.run_name.function_name + "|" + run.aggregate_name] =
                    run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Runs after the last benchmark, when the times of both halves of each pair have been
    // collected.
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const HeightPicture& p : HeightPictures()) {
            const auto ratio = [&](const char* statistic) {
                // Indexing the map adds 0 for a missing key, as when a filter left the benchmark
                // out. Either missing half then makes the ratio -1 or 0, and the check below
                // prints nothing.
                const double decode = times_["BM_LibjpegDecode/" + p.name + "|" + statistic];
                const double normals = times_["BM_MakeNormalMap/" + p.name + "|" + statistic];
                // Both times are in milliseconds, so the unit cancels out: 30 over 20 gives 1.5.
                return decode > 0.0 ? normals / decode : -1.0;
            };
            if (ratio("least") > 0.0) {
                std::printf("MakeNormalMap / libjpeg decode, %s, CPU time: least %.3f, median "
                            "%.3f\n",
                            p.name.c_str(), ratio("least"), ratio("median"));
            }
        }
    }

  private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    // A first argument without a leading dash is the corpus directory. It is removed here, before
    // the library parses the rest.
    if (argc > 1 && argv[1][0] != '-') {
        gCorpus = argv[1];
        // Shifts the later arguments down by one and keeps argv[0]: "prog dir --x" becomes "prog
        // --x", with argc 2.
        for (int i = 1; i + 1 < argc; ++i) {
            argv[i] = argv[i + 1];
        }
        --argc;
    }
    benchmark::Initialize(&argc, argv);
    // Registration must precede the run. It also encodes the relief picture, which therefore stays
    // outside all timings.
    RegisterHeightPictureBenchmarks();
    RegisterScenePictureBenchmark();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
