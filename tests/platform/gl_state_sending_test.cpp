// After warm-up, a frame drawn through the OpenGL device sends GL no state
// change that changes nothing and no uniform to an absent location. Each
// watched call asks GL itself what it holds before the call goes through, so
// the check does not depend on the device's own record of GL's state.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "bench/SyntheticFrame.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

// Checks that a warmed-up device sends GL only calls that change something. CallWatch exchanges
// epoxy's global function pointers for the Watched_ functions, so the device's own calls pass
// through them unknowingly. Each of these first compares its arguments with what GL reports,
// records the outcome in the shared tally, and then forwards the call to the saved real_ pointer.
// The test draws warm-up frames first, draws further frames while a CallWatch lives, and reads the
// tally once the watch is gone.
struct Tally {
    int watched = 0;
    int absent = 0;
    std::string redundant; // the names of the calls that changed nothing
};
// Global because the replacements must have GL's exact signatures and so cannot be handed a place
// to record into. It is reset when a watch starts and keeps its values after the watch ends.
Tally tally;

// Must run before the real call, since afterwards GL would hold the new value and every call would
// look redundant. Repeated offenders are appended each time, so the text also shows how often a
// call was wasted.
void Note(bool changesNothing, const char* name) {
    ++tally.watched;
    if (changesNothing) {
        tally.redundant += std::string(name) + " ";
    }
}

// Reads through glGetIntegerv, which is not watched, so a check neither counts itself nor calls
// itself again.
GLint Get(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// True when GL holds `count` elements of `floats` values at `location` already.
bool UniformHeld(GLint location, GLsizei count, int floats, const GLfloat* values) {
    // glUniform calls act on the program in use, so that is the one to ask.
    const auto program = static_cast<GLuint>(Get(GL_CURRENT_PROGRAM));
    for (GLsizei i = 0; i < count; ++i) {
        // Sixteen floats hold the largest watched type, a 4 x 4 matrix; smaller types fill only
        // the front.
        GLfloat held[16] = {};
        glGetUniformfv(program, location + i, held);
        // The comparison is bitwise, so 0.0 and -0.0 count as different. For two elements of three
        // floats, values 0 to 2 are compared at location and values 3 to 5 at location + 1. One
        // differing element makes the whole call a real change.
        if (std::memcmp(held, values + i * floats, sizeof(GLfloat) * floats) != 0) {
            return false;
        }
    }
    return true;
}

// `name` leaves out the gl prefix, which epoxy's own macros would expand.
#define WATCH(name, ret, params, args, ...)                                                        \
    decltype(epoxy_gl##name) real_##name = nullptr;                                                \
    ret Watched_##name params {                                                                    \
        __VA_ARGS__;                                                                               \
        return real_##name args;                                                                   \
    }

// GL silently ignores location -1 and holds no value to compare there, so such calls are counted
// as absent and not as watched. The body uses the names location, count and value, which the
// parameter list passed in must therefore contain.
#define WATCH_UNIFORM(name, floats, params, args)                                                  \
    WATCH(name, void, params, args, {                                                              \
        if (location < 0) {                                                                        \
            ++tally.absent;                                                                        \
        } else {                                                                                   \
            Note(UniformHeld(location, count, floats, value), "gl" #name);                         \
        }                                                                                          \
    })

// Every entry from here on defines a null real_ pointer and a Watched_ function. The number after
// a uniform's name is its floats per element. Binding GL_FRAMEBUFFER sets both the read and the
// draw binding, so that call is redundant only if both already hold the name.
WATCH_UNIFORM(Uniform4fv, 4, (GLint location, GLsizei count, const GLfloat* value),
              (location, count, value))
WATCH_UNIFORM(Uniform3fv, 3, (GLint location, GLsizei count, const GLfloat* value),
              (location, count, value))
WATCH_UNIFORM(UniformMatrix4fv, 16,
              (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
              (location, count, transpose, value))
WATCH_UNIFORM(UniformMatrix3fv, 9,
              (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
              (location, count, transpose, value))
WATCH(UseProgram, void, (GLuint program), (program),
      Note(Get(GL_CURRENT_PROGRAM) == static_cast<GLint>(program), "glUseProgram"))
WATCH(ActiveTexture, void, (GLenum unit), (unit),
      Note(Get(GL_ACTIVE_TEXTURE) == static_cast<GLint>(unit), "glActiveTexture"))
WATCH(BindTexture, void, (GLenum target, GLuint name), (target, name),
      Note(Get(GL_TEXTURE_BINDING_2D) == static_cast<GLint>(name), "glBindTexture"))
WATCH(BindVertexArray, void, (GLuint name), (name),
      Note(Get(GL_VERTEX_ARRAY_BINDING) == static_cast<GLint>(name), "glBindVertexArray"))
WATCH(BindBuffer, void, (GLenum target, GLuint name), (target, name),
      Note(Get(GL_ARRAY_BUFFER_BINDING) == static_cast<GLint>(name), "glBindBuffer"))
WATCH(BindFramebuffer, void, (GLenum target, GLuint name), (target, name), {
    const bool read = Get(GL_READ_FRAMEBUFFER_BINDING) == static_cast<GLint>(name);
    const bool draw = Get(GL_DRAW_FRAMEBUFFER_BINDING) == static_cast<GLint>(name);
    Note(target == GL_READ_FRAMEBUFFER   ? read
         : target == GL_DRAW_FRAMEBUFFER ? draw
                                         : read && draw,
         "glBindFramebuffer");
})
WATCH(ClearColor, void, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a), {
    GLfloat held[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, held);
    const GLfloat wanted[4] = {r, g, b, a};
    Note(std::memcmp(held, wanted, sizeof held) == 0, "glClearColor");
})
WATCH(ClearDepth, void, (GLdouble depth), (depth), {
    GLdouble held = 0.0;
    glGetDoublev(GL_DEPTH_CLEAR_VALUE, &held);
    Note(held == depth, "glClearDepth");
})
WATCH(PixelStorei, void, (GLenum name, GLint value), (name, value),
      Note(Get(name) == value, "glPixelStorei"))
WATCH(SamplerParameteri, void, (GLuint sampler, GLenum name, GLint value), (sampler, name, value), {
    GLint held = 0;
    glGetSamplerParameteriv(sampler, name, &held);
    Note(held == value, "glSamplerParameteri");
})
WATCH(Enable, void, (GLenum capability), (capability),
      Note(glIsEnabled(capability) == GL_TRUE, "glEnable"))
WATCH(Disable, void, (GLenum capability), (capability),
      Note(glIsEnabled(capability) == GL_FALSE, "glDisable"))

// Routes the watched calls through the checks above while it lives.
class CallWatch {
  public:
    CallWatch() {
        // Cleared before the pointers change, so the counts cover this watch alone.
        tally = Tally();
        Swap();
    }
    ~CallWatch() { Swap(); }

  private:
    // Swap undoes itself: a null real_ pointer means the watch is not installed, so the first call
    // installs it and the second restores epoxy's pointer. Only one CallWatch may live at a time,
    // because a second would take the first one's checks out again.
    static void Swap() {
#define SWAP(name)                                                                                 \
    if (real_##name == nullptr) {                                                                  \
        real_##name = epoxy_gl##name;                                                              \
        epoxy_gl##name = Watched_##name;                                                           \
    } else {                                                                                       \
        epoxy_gl##name = real_##name;                                                              \
        real_##name = nullptr;                                                                     \
    }
        // A call is checked only if it is listed here, and each name listed needs its WATCH entry
        // above.
        SWAP(Uniform4fv)
        SWAP(Uniform3fv)
        SWAP(UniformMatrix4fv)
        SWAP(UniformMatrix3fv)
        SWAP(UseProgram)
        SWAP(ActiveTexture)
        SWAP(BindTexture)
        SWAP(BindVertexArray)
        SWAP(BindBuffer)
        SWAP(BindFramebuffer)
        SWAP(ClearColor)
        SWAP(ClearDepth)
        SWAP(PixelStorei)
        SWAP(SamplerParameteri)
        SWAP(Enable)
        SWAP(Disable)
#undef SWAP
    }
};

class GlStateSending : public GlDeviceFixture {};

TEST_F(GlStateSending, FrameSendsOnlyChanges) {
    synthetic::DeviceFrame frame;
    ASSERT_TRUE(frame.Build(D()));
    std::uint32_t n = 0;
    // These frames run unwatched, so state that is set up for the first time is not judged. The
    // counter n runs on into the watched frames.
    for (int warm = 0; warm < 2; ++warm) {
        frame.Draw(D(), n++);
        D().Present();
    }
    // Between frames a texture is rewritten (bound for the transfer; the
    // draws must still find their own textures bound once) and stage 0's mip
    // filter changes (its magnification filter stays).
    const std::unique_ptr<Texture> texture =
        MakeTexture(2, 2, Format::A8R8G8B8, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu});
    ASSERT_TRUE(texture);
    {
        // The inner scope ends the watch before the tally is examined, and the texture was created
        // before it began, so its creation is not counted.
        const CallWatch watch;
        for (int i = 0; i < 2; ++i) {
            LockedRect rect{};
            ASSERT_TRUE(Succeeded(texture->LockRect(0, rect, 0)));
            // Rewrites the first texel only, four bytes of 0x00 in the first frame and of 0x28 in
            // the second, so both uploads carry new contents.
            std::memset(rect.bits, i * 40, 4);
            ASSERT_TRUE(Succeeded(texture->UnlockRect(0)));
            SetStage(D(), 0, TextureStageState::MipFilter,
                     i == 0 ? TextureFilter::Point : TextureFilter::Linear);
            frame.Draw(D(), n++);
            D().Present();
        }
    }
    // The watch saw the frames' state calls (it cannot pass by seeing none).
    EXPECT_GT(tally.watched, 100);
    EXPECT_EQ(tally.redundant, "");
    EXPECT_EQ(tally.absent, 0);
}

} // namespace
