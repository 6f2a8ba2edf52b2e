// Shader sources (GLSL ES 3.00). Every fragment shader mixes its colour toward uOverlay (rgb, by
// its alpha): a see-through full-screen colour (a fade) costs no layer of its own.
#pragma once

namespace eng::gl::shaders {

// The 3D scene. uMode: 0 lit, 1 unlit, 2 highlight (lit with a soft pulsing glow).
inline constexpr const char* kSceneVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aTint;
layout(location = 9) in vec4 aParams;
layout(location = 10) in vec4 aFlash;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vParams;
out vec4 vFlash;
out vec3 vWorld;
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(transpose(inverse(mat3(aModel))) * aNormal);
    vColor = aColor * aTint;
    vUv = aUv;
    vParams = aParams;
    vFlash = aFlash;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kSceneFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vParams;
in vec4 vFlash;
in vec3 vWorld;
uniform int uMode;
uniform vec3 uLightDir;
uniform float uTime;
uniform vec4 uOverlay;
out vec4 fragColor;

float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
#ifdef DISSOLVE
    // Dissolve: the surface breaks up in small cells as the value rises (crumbling, vanishing).
    // Only in the program built with it: a shader that may discard is depth tested after it
    // runs, so every hidden pixel would be shaded too.
    float dissolve = vParams.y;
    if (dissolve > 0.0 && hash(floor(vWorld * 6.0)) < dissolve) discard;
#endif

    vec3 n = normalize(vNormal);
    vec3 base = vColor.rgb;
    vec3 lit = base;
    if (uMode != 1) {
        // Soft wrapped sun plus a sky/ground ambient: every face of a block reads differently.
        float sun = clamp((dot(n, uLightDir) + 0.35) / 1.35, 0.0, 1.0);
        vec3 ambient = mix(vec3(0.50, 0.47, 0.52), vec3(0.62, 0.68, 0.78), n.y * 0.5 + 0.5);
        lit = base * (ambient + vec3(1.0, 0.96, 0.88) * sun * 0.62);
    }
    if (uMode == 2) {
        float pulse = 0.5 + 0.5 * sin(uTime * 5.0);
        lit = mix(lit, vec3(1.0, 0.95, 0.7), 0.22 + 0.12 * pulse);
    }
    // Outlines where the face coordinates reach a face's border, a constant width in pixels.
    float edgeWidth = vParams.w;
    if (edgeWidth > 0.0) {
        vec2 d = min(vUv, 1.0 - vUv);
        vec2 px = d / max(fwidth(vUv), vec2(1e-6));
        float e = min(px.x, px.y);
        float line = 1.0 - smoothstep(edgeWidth - 0.5, edgeWidth + 0.5, e);
        lit = mix(lit, lit * 0.45, line * 0.85);
    }
    lit = mix(lit, vFlash.rgb, clamp(vParams.z, 0.0, 1.0));
    fragColor = vec4(mix(lit, uOverlay.rgb, uOverlay.a), vColor.a * vParams.x);
}
)";

// Lines and ribbons: world positions with a colour each.
inline constexpr const char* kLineVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

inline constexpr const char* kLineFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
uniform vec4 uOverlay;
out vec4 fragColor;
void main() { fragColor = vec4(mix(vColor.rgb, uOverlay.rgb, uOverlay.a), vColor.a); }
)";

// The UI: screen pixels (origin bottom-left), a texture and a colour per vertex. Font atlases
// keep their coverage in alpha.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uOverlay;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    fragColor = vec4(mix(c.rgb, uOverlay.rgb, uOverlay.a), c.a);
}
)";

// The UI's plain colours: the same as kUiFragment with a white texture, without reading it.
inline constexpr const char* kUiColorFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uOverlay;
out vec4 fragColor;
void main() { fragColor = vec4(mix(vColor.rgb, uOverlay.rgb, uOverlay.a), vColor.a); }
)";

// Where solid pieces hide a marked renderer: one flat colour (the instance's tint, faded by its
// opacity), drawn only where the depth already written is nearer than the surface. It is laid in
// diagonal bands, full between lighter gaps, so that what stands in front keeps showing through
// and the shape reads as behind it.
inline constexpr const char* kSilhouetteVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aTint;
layout(location = 9) in vec4 aParams;
uniform mat4 uViewProj;
flat out vec4 vColor;
void main() { vColor = vec4(aTint.rgb, aTint.a * aParams.x); gl_Position = uViewProj * (aModel * vec4(aPos, 1.0)); }
)";

inline constexpr const char* kSilhouetteFragment = R"(#version 300 es
precision mediump float;
flat in vec4 vColor;
uniform vec4 uOverlay;
out vec4 fragColor;
void main() {
    float band = step(0.5, fract((gl_FragCoord.x + gl_FragCoord.y) / 10.0));
    fragColor = vec4(mix(vColor.rgb, uOverlay.rgb, uOverlay.a), vColor.a * mix(0.45, 1.0, band));
}
)";

// The sky behind the scene: one band of rows of one colour after another (see
// GlRenderer::drawSkyBehind), at the far plane, drawn after the solid pieces so that only the
// pixels they leave are filled. Each band's colour is the pixel's byte for byte (bytes read as
// normalised values give them back exactly), with nothing sampled per pixel.
inline constexpr const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 2) in vec4 aColor;
flat out highp vec4 vColor;
void main() { vColor = aColor; gl_Position = vec4(aPos, 1.0, 1.0); }
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision mediump float;
flat in highp vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace eng::gl::shaders
