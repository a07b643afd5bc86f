// Cost of a scene-shaped frame drawn through the device (OpenGL and Vulkan
// backends), next to a raw OpenGL loop that draws the same vertices with the
// same GLSL programs and only the GL calls the frame strictly needs. Both run on a small target so
// that the per-draw overhead is what is measured, not rasterisation.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/SyntheticFrame.h"
#include "platform/FixedFunctionGlsl.h"
#include "platform/VertexLayout.h"
#include "platform/gl/GlDeviceFactory.h"
#include "platform/gl/GlslCompile.h"
#include "platform/vulkan/VulkanDeviceFactory.h"

namespace {

// Shared by the two device benchmarks and the raw loop, so all of them fill the same number of
// pixels.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

SDL_Window* MakeWindow() {
    // A driver already chosen in the environment is kept. The variable has to be set before the
    // video subsystem starts, because SDL picks its driver then.
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Comes before the window is created, since SDL applies the OpenGL attributes at creation. The
    // window may come back null, which both callers check.
    PrepareGlWindowAttributes(Format::X8R8G8B8, Format::D24X8);
    return SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

// Draws the synthetic frame on `device` for every iteration; `finish` waits
// for (or hands over) the frame's work.
template <typename Finish>
void RunDeviceFrame(benchmark::State& state, Device& device, Finish finish) {
    // The frame is released when this function returns, while the caller's device still exists.
    auto frame = std::make_unique<synthetic::DeviceFrame>();
    if (!frame->Build(device)) {
        state.SkipWithError("frame resources");
        return;
    }
    // Runs on from the warm-up into the timed loop: the warm-up draws frames 0 to 2 and the first
    // timed frame is 3.
    std::uint32_t n = 0;
    // Keeps work that is done only on first use out of the measurement.
    for (int warm = 0; warm < 3; ++warm) {
        frame->Draw(device, n++);
        finish();
    }
    int draws = 0;
    for (auto _ : state) {
        draws = frame->Draw(device, n++);
        // Inside the timed loop, so that work queued by the draws is counted and does not pile up
        // across iterations.
        finish();
    }
    state.counters["draws"] = draws;
    // An inverted rate, which is time per draw: 1000 iterations of 100 draws in 0.5 s are 200000
    // draws per second, shown as 5 microseconds.
    state.counters["per_draw"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * draws,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DeviceFrame(benchmark::State& state) {
    SDL_Window* window = MakeWindow();
    GlDeviceParams params;
    params.window = window;
    params.width = kWidth;
    params.height = kHeight;
    std::unique_ptr<Device> device;
    // The null check comes first, so no device is created without a window.
    if (window == nullptr || Failed(CreateGlDevice(params, device))) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    // glFinish returns only when the GL has completed all earlier commands, so an iteration covers
    // the whole frame.
    RunDeviceFrame(state, *device, [] { glFinish(); });
    // The device was created on this window, so it goes first.
    device.reset();
    SDL_DestroyWindow(window);
}

// The same frame through the Vulkan device, offscreen. Present submits it and
// waits for the frame before it (two in flight), so an iteration is one frame
// of recording plus, overlapped, the driver's drawing of the one before.
void BM_VulkanDeviceFrame(benchmark::State& state) {
    VulkanDeviceParams params;
    params.width = kWidth;
    params.height = kHeight;
    std::unique_ptr<Device> device;
    if (Failed(CreateVulkanDevice(params, device))) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    // Here finish is Present, which also moves the device on to its next frame. The device
    // outlives the call, so capturing it by reference is sound.
    RunDeviceFrame(state, *device, [&] { device->Present(); });
}

// ---------------------------------------------------------------- raw OpenGL

struct RawProgram {
    // The locations stay -1 for uniforms a program does not have. OpenGL ignores a glUniform call
    // on location -1, so one struct serves lit and unlit programs alike.
    GlProgram program;
    GLint wvp = -1, wv = -1, normal = -1, ambient = -1, matDiffuse = -1, matAmbient = -1,
          matEmissive = -1, lightDiffuse = -1, lightAmbient = -1, lightPosition = -1,
          lightDirection = -1, lightAttenuation = -1;
};

// Generates, compiles and links the GLSL for one vertex and stage combination, then sets the
// uniforms that stay constant. With stageCount 0 the stage is still packed into the key, but the
// count declares no stage in use.
RawProgram BuildProgram(const FixedVertexKey& vertex, std::uint32_t stageCount, StageKey stage) {
    ProgramKey key;
    key.stageCount = stageCount;
    key.stages[0] = stage.Pack();
    std::string error;
    GlShader vs = CompileGlslStage(GL_VERTEX_SHADER, FixedFunctionVertexGlsl(vertex), error);
    GlShader fs = CompileGlslStage(GL_FRAGMENT_SHADER, FixedFunctionFragmentGlsl(key), error);
    RawProgram p;
    p.program = LinkGlslProgram(vs.Get(), fs.Get(), false, error);
    const GLuint n = p.program.Get();
    // Looked up once here, so that the frame loop makes no name queries.
    p.wvp = glGetUniformLocation(n, "uWorldViewProj");
    p.wv = glGetUniformLocation(n, "uWorldView");
    p.normal = glGetUniformLocation(n, "uNormalMatrix");
    p.ambient = glGetUniformLocation(n, "uAmbient");
    p.matDiffuse = glGetUniformLocation(n, "uMaterialDiffuse");
    p.matAmbient = glGetUniformLocation(n, "uMaterialAmbient");
    p.matEmissive = glGetUniformLocation(n, "uMaterialEmissive");
    p.lightDiffuse = glGetUniformLocation(n, "uLightDiffuse");
    p.lightAmbient = glGetUniformLocation(n, "uLightAmbient");
    p.lightPosition = glGetUniformLocation(n, "uLightPosition");
    p.lightDirection = glGetUniformLocation(n, "uLightDirection");
    p.lightAttenuation = glGetUniformLocation(n, "uLightAttenuation");
    // glUniform writes to the program in use, so this has to come before the uniforms below.
    glUseProgram(n);
    // Texture unit 0, the one the frame makes active before it binds textures.
    glUniform1i(glGetUniformLocation(n, "uTexture0"), 0);
    const float one[4] = {1, 1, 1, 1}, zero[4] = {}, atten[4] = {1, 0, 0, 1000};
    const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The presence of the material diffuse uniform marks a lit program. These values belong to the
    // program object and persist, so the frame sends only what changes.
    if (p.matDiffuse >= 0) {
        glUniform4fv(p.matDiffuse, 1, one);
        glUniform4fv(p.matAmbient, 1, one);
        glUniform4fv(p.matEmissive, 1, zero);
        glUniform4fv(p.lightAmbient, 1, zero);
        glUniform4fv(p.lightAttenuation, 1, atten);
        glUniformMatrix3fv(p.normal, 1, GL_FALSE, identity3);
    }
    return p;
}

struct RawMesh {
    GlBuffer buffer;
    GlVertexArray vao;
    GLsizei count = 0;
};

// Uploads the vertices and records their layout in a vertex array, so a later draw only has to
// bind that array. The fvf must describe V, because the offsets come from it and the stride from
// sizeof(V).
template <typename V>
RawMesh MakeMesh(const std::vector<V>& vertices, std::uint32_t fvf, GLenum usage) {
    RawMesh mesh;
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    mesh.vao.Reset(name);
    // Bound before the attribute calls, which are stored in whichever vertex array is bound.
    glBindVertexArray(name);
    glGenBuffers(1, &name);
    mesh.buffer.Reset(name);
    // glVertexAttribPointer takes the buffer bound here as its source, so the binding must precede
    // the loop below.
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(V)),
                 vertices.data(), usage);
    VertexLayout layout;
    LayoutFromFvf(fvf, layout);
    for (std::uint32_t i = 0; i < layout.count; ++i) {
        const VertexAttribute& a = layout.attributes[i];
        glEnableVertexAttribArray(a.location);
        // With a buffer bound, the last argument is a byte offset into it and not an address.
        glVertexAttribPointer(a.location, a.components, a.type, a.normalized, sizeof(V),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a.offset)));
    }
    mesh.count = static_cast<GLsizei>(vertices.size());
    return mesh;
}

// Creates a plain opaque grey texture with a full mip chain. Its content does not matter to the
// per-draw cost. The name returned is a bare handle, which BM_RawGlFrame deletes itself.
GLuint MakeRawTexture(int side) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Sized for the largest level. The smaller levels read just the front of the same pixels.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side, 0xFF808080u);
    int level = 0;
    // Side 256 gives nine levels, 256 down to 1, and leaves level at 9, so the maximum level set
    // below is 8. The side should be a power of two, so that halving meets each mip size exactly.
    for (int s = side; s >= 1; s /= 2, ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, s, s, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

void BM_RawGlFrame(benchmark::State& state) {
    SDL_Window* window = MakeWindow();
    // A missing window also ends in a null context, so one check covers both failures.
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    SDL_GL_MakeCurrent(window, context);
    {
        // The inner block ends the life of the programs, buffers and vertex arrays while the
        // context still exists; deleting them needs it current.
        synthetic::FrameData data;
        // The target is a framebuffer of renderbuffers, which suffices because nothing samples the
        // result. It stays bound for the whole benchmark.
        GLuint fbo = 0, color = 0, depth = 0;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glViewport(0, 0, kWidth, kHeight);

        // The keys are filled by position, so these lists depend on the field order of StageKey
        // and FixedVertexKey.
        const auto modulate = StageKey{4, 2, 1, 2, 2, 1};
        FixedVertexKey bodyKey{true, false, false, 1, true, 1, false};
        FixedVertexKey modelKey{true, false, false, 3, true, 2, true};
        FixedVertexKey particleKey{false, true, false, 1, false, 0, false};
        FixedVertexKey glyphKey{false, false, false, 1, true, 0, false};
        RawProgram body = BuildProgram(bodyKey, 1, modulate);
        RawProgram model = BuildProgram(modelKey, 1, StageKey{4, 2, 1, 1, 2, 1});
        RawProgram particle = BuildProgram(particleKey, 1, modulate);
        // The same vertex program as the particles, but with no texture stage.
        RawProgram point = BuildProgram(particleKey, 0, modulate);
        RawProgram glyph = BuildProgram(glyphKey, 1, StageKey{4, 2, 1, 2, 1, 1});
        RawMesh sphere = MakeMesh(data.sphere, Fvf::PlainVertex, GL_STATIC_DRAW);
        std::vector<RawMesh> models;
        for (const auto& m : data.models) {
            models.push_back(MakeMesh(m, synthetic::kModelFvf, GL_STATIC_DRAW));
        }
        RawMesh stars = MakeMesh(data.stars, synthetic::kParticleFvf, GL_STATIC_DRAW);
        RawMesh points = MakeMesh(data.points, synthetic::kParticleFvf, GL_STATIC_DRAW);
        RawMesh glyphs = MakeMesh(data.glyphs, Fvf::RingVertex, GL_STATIC_DRAW);
        // These two are uploaded again in each frame, hence the stream usage; the meshes above are
        // uploaded once.
        RawMesh billboards = MakeMesh(data.billboards, synthetic::kParticleFvf, GL_STREAM_DRAW);
        RawMesh fan = MakeMesh(data.fan, synthetic::kParticleFvf, GL_STREAM_DRAW);
        const GLuint planet = MakeRawTexture(256), rock = MakeRawTexture(64),
                     particleTex = MakeRawTexture(32), font = MakeRawTexture(256);
        const Matrix4 projection = synthetic::Perspective();
        // Maps 800 x 600 units onto the target, so glyph positions do not depend on its real size.
        const Matrix4 ortho = MatrixOrthoOffCenterLH(0, 800, 0, 600, -1, 1);
        // Set once. The frame changes some of this state and puts it back at its end, so that each
        // frame starts alike.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);

        std::uint32_t n = 0;
        // Draws one frame and returns its number of draws: 15 bodies, 41 models, 2 star batches, 2
        // effects of 2 draws each and 60 glyphs, 122 in all.
        auto frame = [&]() {
            int draws = 0;
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            const float grey[4] = {0.247f, 0.247f, 0.247f, 1}, light[4] = {0.75f, 0.75f, 0.75f, 1};
            // Colours are sent once per program and frame. Only the matrices and the light
            // direction change from body to body.
            glUseProgram(body.program.Get());
            glUniform4fv(body.ambient, 1, grey);
            glUniform4fv(body.lightDiffuse, 1, light);
            glBindVertexArray(sphere.vao.Get());
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, planet);
            // Spreads the bodies over x from -7 to 7. Body 7 stands at x 0, y 0.5, z 15.
            for (int b = 0; b < 15; ++b) {
                const Matrix4 world =
                    synthetic::Place(-7.0f + b, 0.5f * (b % 3), 12.0f + b % 4, 0.4f);
                // World comes first, then projection. There is no separate view matrix, so world
                // itself also serves as the world-view matrix.
                const Matrix4 wvp = world * projection;
                glUniformMatrix4fv(body.wvp, 1, GL_FALSE, wvp.Data());
                glUniformMatrix4fv(body.wv, 1, GL_FALSE, world.Data());
                const float dir[3] = {-1.0f, -0.1f * b, -0.2f};
                glUniform3fv(body.lightDirection, 1, dir);
                glDrawArrays(GL_TRIANGLE_STRIP, 0, sphere.count);
                ++draws;
            }
            glUseProgram(model.program.Get());
            const float ambient6[4] = {0.4f, 0.4f, 0.4f, 1}, origin[3] = {0, 0, 0};
            glUniform4fv(model.ambient, 1, ambient6);
            glUniform4fv(model.lightDiffuse, 1, light);
            glUniform3fv(model.lightPosition, 1, origin);
            glBindTexture(GL_TEXTURE_2D, rock);
            for (int a = 0; a < 41; ++a) {
                // Depends on the frame number, so the models move and their matrices differ from
                // frame to frame.
                const float spin = 0.01f * n + a;
                const Matrix4 world =
                    synthetic::Place(std::cos(spin) * 3, std::sin(spin) * 3, 10, 0.2f);
                const Matrix4 wvp = world * projection;
                glUniformMatrix4fv(model.wvp, 1, GL_FALSE, wvp.Data());
                glUniformMatrix4fv(model.wv, 1, GL_FALSE, world.Data());
                // The 41 draws cycle through the available meshes, so the vertex array usually
                // changes between draws, as it would in a scene.
                glBindVertexArray(models[a % models.size()].vao.Get());
                // A fixed count of 300 triangles, so each mesh in data.models must hold at least
                // 900 vertices.
                glDrawArrays(GL_TRIANGLES, 0, 900);
                ++draws;
            }
            glUseProgram(particle.program.Get());
            glUniformMatrix4fv(particle.wvp, 1, GL_FALSE, projection.Data());
            glEnable(GL_BLEND);
            // Additive blending: the particles' colours are added to what is already drawn.
            glBlendFunc(GL_ONE, GL_ONE);
            glBindTexture(GL_TEXTURE_2D, particleTex);
            glBindVertexArray(stars.vao.Get());
            glDrawArrays(GL_TRIANGLES, 0, stars.count);
            glUseProgram(point.program.Get());
            // Uniforms belong to a program, so the projection sent to the particle program has to
            // be sent to this one as well.
            glUniformMatrix4fv(point.wvp, 1, GL_FALSE, projection.Data());
            glBindVertexArray(points.vao.Get());
            glDrawArrays(GL_POINTS, 0, points.count);
            draws += 2;
            // Comes before the uploads below, so that they carry the vertices of this frame.
            data.Animate(n);
            // Its projection is still set from the star draw above and need not be sent again.
            glUseProgram(particle.program.Get());
            for (int effect = 0; effect < 2; ++effect) {
                glBindBuffer(GL_ARRAY_BUFFER, billboards.buffer.Get());
                // Respecifying the whole store lets the driver hand out new memory instead of
                // waiting for draws that still read the old one. The vertices are 24 bytes each,
                // so this is 43200 bytes.
                glBufferData(GL_ARRAY_BUFFER, 1800 * 24, data.billboards.data(), GL_STREAM_DRAW);
                glBindBuffer(GL_ARRAY_BUFFER, fan.buffer.Get());
                glBufferData(GL_ARRAY_BUFFER, 62 * 24, data.fan.data(), GL_STREAM_DRAW);
                glBindTexture(GL_TEXTURE_2D, planet);
                glBindVertexArray(fan.vao.Get());
                // A fan of 62 vertices makes 60 triangles.
                glDrawArrays(GL_TRIANGLE_FAN, 0, 62);
                // The billboards are still tested against depth but do not write it, so they do
                // not hide one another.
                glDepthMask(GL_FALSE);
                glEnable(GL_POLYGON_OFFSET_FILL);
                // Factor 0 with negative units pulls the billboards towards the viewer by a
                // constant amount, whatever their slope.
                glPolygonOffset(0, -84);
                glBindTexture(GL_TEXTURE_2D, particleTex);
                glBindVertexArray(billboards.vao.Get());
                glDrawArrays(GL_TRIANGLES, 0, 1800);
                glDisable(GL_POLYGON_OFFSET_FILL);
                // Has to be restored before the frame ends, because glClear leaves the depth
                // buffer untouched while depth writes are off.
                glDepthMask(GL_TRUE);
                draws += 2;
            }
            glUseProgram(glyph.program.Get());
            const float white[4] = {1, 1, 1, 1};
            glUniform4fv(glyph.ambient, 1, white);
            glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA);
            // Text lies over the scene, so neither depth nor facing may reject it.
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glBindTexture(GL_TEXTURE_2D, font);
            glBindVertexArray(glyphs.vao.Get());
            // Three rows of 20 glyphs, 11 units apart and 16 units down per row. Glyph 25 stands
            // at x 55, y 568.
            for (int g = 0; g < 60; ++g) {
                const Matrix4 wvp = synthetic::Place(static_cast<float>((g % 20) * 11),
                                                     584.0f - 16 * (g / 20), 0, 1) *
                                    ortho;
                glUniformMatrix4fv(glyph.wvp, 1, GL_FALSE, wvp.Data());
                // Each glyph is a strip of 4 vertices out of 96 quads, so the buffer needs 384
                // vertices. Glyph 14 takes quad 98 % 96 = 2, which starts at vertex 8.
                glDrawArrays(GL_TRIANGLE_STRIP, 4 * ((g * 7) % 96), 4);
                ++draws;
            }
            // Returns to the state set before the first frame; the next frame's bodies rely on it.
            glDisable(GL_BLEND);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            ++n;
            return draws;
        };
        for (int warm = 0; warm < 3; ++warm) {
            frame();
        }
        // Completes the warm-up frames, so that none of their work runs into the first timed
        // iteration.
        glFinish();
        int draws = 0;
        for (auto _ : state) {
            draws = frame();
            glFinish();
        }
        state.counters["draws"] = draws;
        state.counters["per_draw"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * draws,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        // Textures, framebuffer and renderbuffers are bare names without an owning object, so they
        // are deleted by hand while the context is current.
        const GLuint textures[4] = {planet, rock, particleTex, font};
        glDeleteTextures(4, textures);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
    // The context goes before the window it was created for.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

} // namespace

namespace {
// The least of the repetitions: the run least disturbed by other processes.
double Least(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
} // namespace

// No repetition count is set here, so the "min" row appears only when the command line asks for at
// least two repetitions.
BENCHMARK(BM_DeviceFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_RawGlFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_VulkanDeviceFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);

int main(int argc, char** argv) {
    // llvmpipe allocates and frees a large vertex block in every draw; with
    // glibc's default trimming the heap shrinks and grows again each time,
    // and which loop suffers depends on heap layout, not on the code under
    // test. Keeping freed memory makes both loops pay the same.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Blocks above this threshold are mapped separately and returned to the system when freed,
    // whatever the trim setting. Raising it to 32 MiB keeps the vertex blocks in the heap.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows, so anything left is a mistake and ends the program
    // before any measurement.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
