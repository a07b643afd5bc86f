/*
 * Turns a raster key into plain GL values, and those values into GL calls. PipelineFromRaster does
 * the first step without touching GL, so its result can be compared with the state GL is in.
 * ApplyPipelineChanges does the second step and keeps no record of it, so the caller has to
 * remember the wanted state as the next current one.
 */
#include "platform/gl/PipelineState.h"

namespace {
GLenum BlendFactor(std::uint32_t blend) {
    switch (static_cast<Blend>(blend)) {
    case Blend::Zero:
        return GL_ZERO;
    case Blend::SrcColor:
        return GL_SRC_COLOR;
    case Blend::InvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha:
        return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha:
        return GL_DST_ALPHA;
    case Blend::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor:
        return GL_DST_COLOR;
    case Blend::InvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    // One shares the default, so a value outside the enum becomes GL_ONE and no invalid factor
    // reaches glBlendFunc.
    case Blend::One:
    default:
        return GL_ONE;
    }
}

GLenum CompareFunction(std::uint32_t func) {
    switch (static_cast<CompareFunc>(func)) {
    case CompareFunc::Never:
        return GL_NEVER;
    case CompareFunc::Less:
        return GL_LESS;
    case CompareFunc::Equal:
        return GL_EQUAL;
    case CompareFunc::Greater:
        return GL_GREATER;
    case CompareFunc::NotEqual:
        return GL_NOTEQUAL;
    case CompareFunc::GreaterEqual:
        return GL_GEQUAL;
    case CompareFunc::Always:
        return GL_ALWAYS;
    // An unknown comparison falls back to GL_LEQUAL, the same value a default PipelineState holds.
    case CompareFunc::LessEqual:
    default:
        return GL_LEQUAL;
    }
}

void Toggle(GLenum capability, bool on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}
} // namespace

PipelineState PipelineFromRaster(const RasterKey& raster, float depthUnitsPerBias) {
    PipelineState p;
    p.depthTest = raster.depthTest;
    p.depthFunc = CompareFunction(static_cast<std::uint32_t>(raster.depthFunc));
    p.depthWrite = raster.depthWrite;
    p.blend = raster.blend;
    p.srcBlend = BlendFactor(static_cast<std::uint32_t>(raster.srcBlend));
    p.dstBlend = BlendFactor(static_cast<std::uint32_t>(raster.destBlend));
    // The cull mode names the winding that is removed as the viewer sees it;
    // GL's counter-clockwise front face is the viewer's counter-clockwise too,
    // since the picture is not flipped on its way to the window.
    p.cull = raster.cull != CullMode::None;
    // CW removes clockwise triangles, GL's back faces. None also yields GL_FRONT, which has no
    // effect while culling is off.
    p.cullFace = raster.cull == CullMode::CW ? GL_BACK : GL_FRONT;
    switch (raster.fill) {
    case FillMode::Point:
        p.polygonMode = GL_POINT;
        break;
    case FillMode::Wireframe:
        p.polygonMode = GL_LINE;
        break;
    default:
        p.polygonMode = GL_FILL;
        break;
    }
    // A larger bias draws nearer: a negative offset lowers the depth.
    p.polygonOffsetUnits = -depthUnitsPerBias * static_cast<float>(raster.zBias);
    return p;
}

void ApplyPipelineChanges(const PipelineState& w, const PipelineState& c, bool force) {
    if (force || w.depthTest != c.depthTest) {
        Toggle(GL_DEPTH_TEST, w.depthTest);
    }
    if (force || w.depthFunc != c.depthFunc) {
        glDepthFunc(w.depthFunc);
    }
    if (force || w.depthWrite != c.depthWrite) {
        glDepthMask(w.depthWrite ? GL_TRUE : GL_FALSE);
    }
    if (force || w.blend != c.blend) {
        Toggle(GL_BLEND, w.blend);
    }
    // GL sets both factors in one call, so a change in either sends the pair.
    if (force || w.srcBlend != c.srcBlend || w.dstBlend != c.dstBlend) {
        glBlendFunc(w.srcBlend, w.dstBlend);
    }
    if (force || w.cull != c.cull) {
        Toggle(GL_CULL_FACE, w.cull);
    }
    if (force || w.cullFace != c.cullFace) {
        glCullFace(w.cullFace);
    }
    if (force || w.polygonMode != c.polygonMode) {
        glPolygonMode(GL_FRONT_AND_BACK, w.polygonMode);
    }
    if (force || w.polygonOffsetUnits != c.polygonOffsetUnits) {
        // With 2 units per bias, a zBias of 3 arrives as -6. A zBias of 0 arrives as -0.0, which
        // compares equal to 0.0f and so switches the offset off.
        const bool offset = w.polygonOffsetUnits != 0.0f;
        // GL has a separate offset switch for each polygon mode. Setting all three together means
        // a later change of polygonMode needs no offset call.
        Toggle(GL_POLYGON_OFFSET_FILL, offset);
        Toggle(GL_POLYGON_OFFSET_LINE, offset);
        Toggle(GL_POLYGON_OFFSET_POINT, offset);
        glPolygonOffset(0.0f, w.polygonOffsetUnits);
    }
}
