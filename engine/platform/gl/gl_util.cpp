/*
 * Builds shader programs, keeping their linked binaries on disk where the driver allows it, and
 * mirrors engine meshes and textures in GPU memory. A program request tries the cached file first
 * and falls back to compiling, then writes the result back for the next run. The mesh and texture
 * caches are keyed by object address and hold only weak pointers: a lookup uploads when the object
 * or its version differs from what was last sent, and a separate collect pass frees copies whose
 * owners are gone. Nearly everything here calls OpenGL, so a context must be current, also while
 * the mesh and texture caches are destroyed.
 */
#include "engine/platform/gl/gl_util.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"

namespace eng::gl {
namespace {

// Returns a shader object the caller must delete, or 0 after logging the driver's message; the
// failed object is already deleted by then.
GLuint compile(const char* name, GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char msg[2048] = {};
        glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
        log::error(std::string("Shader \"") + name + "\" did not compile: " + msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Both stages are compiled before either is checked, so one call can log errors for both. The
// caller owns the returned program.
GLuint buildProgram(const char* name, const char* vs, const char* fs) {
    GLuint v = compile(name, GL_VERTEX_SHADER, vs), f = compile(name, GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
#ifndef __EMSCRIPTEN__
    // The hint takes effect at link time, so it has to come before glLinkProgram; it tells the
    // driver that ProgramCache::store will ask for the binary.
    glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: it lives until the program is deleted, so no
    // shader names need keeping.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char msg[2048] = {};
        glGetProgramInfoLog(p, sizeof msg, nullptr, msg);
        log::error(std::string("Shader \"") + name + "\" did not link: " + msg);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// ---- programs kept between runs ----

namespace {
constexpr char kMagic[4] = {'S', 'S', 'P', 'B'};  // then the binary's format and length, 4 bytes each

// Takes the running hash as h, so several strings can be chained into one value; their order
// matters.
std::uint64_t fnv1a(std::uint64_t h, const char* s) {
    for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 0x100000001b3ull;
    return (h ^ 0xff) * 0x100000001b3ull;  // a separator, so that "ab" + "c" and "a" + "bc" differ
}

// glGetString may return null, which std::string must not be built from; that case becomes an
// empty string.
std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}
}  // namespace

ProgramCache::ProgramCache(std::string folder) {
#ifdef __EMSCRIPTEN__
    folder.clear();  // WebGL keeps no program binaries
#else
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // An empty folder is the one switch for "no cache": build then goes straight to the sources
    // and has answers false.
    if (formats == 0) folder.clear();
#endif
    folder_ = std::move(folder);
    driver_ = glString(GL_VENDOR) + "\n" + glString(GL_RENDERER) + "\n" + glString(GL_VERSION);
}

// Named by the driver and both sources: a changed shader or another driver finds no file.
std::string ProgramCache::fileFor(const char* vs, const char* fs) const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char* s : {driver_.c_str(), vs, fs}) h = fnv1a(h, s);
    char name[32];
    // Sixteen hex digits, ".bin" and the terminator take 21 of the 32 characters.
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
    return folder_ + "/" + name;
}

// A cached file that is missing, damaged or refused by the driver makes load return 0, and the
// fresh build then overwrites it. The caller owns the program either way; the cache keeps no
// handle to it.
GLuint ProgramCache::build(const char* name, const char* vs, const char* fs) {
    if (folder_.empty()) {
        ++compiled_;
        return buildProgram(name, vs, fs);
    }
    const std::string file = fileFor(vs, fs);
    if (GLuint p = load(file)) {
        ++loaded_;
        return p;
    }
    const GLuint p = buildProgram(name, vs, fs);
    if (p) {
        ++compiled_;
        store(p, file);
    }
    return p;
}

bool ProgramCache::has(const char* vs, const char* fs) const {
    // Reads and checks the whole file rather than testing that the name exists, so a truncated one
    // does not count. No GL call is needed.
    return !folder_.empty() && !read(fileFor(vs, fs)).empty();
}

std::vector<char> ProgramCache::read(const std::string& file) {
    // A program binary is some kilobytes: anything far larger, or no regular file (a FIFO would
    // block the start), is no cached program.
    constexpr size_t kMaxProgramBytes = 16 << 20;
    const files::FileRead read = files::readFile(file, kMaxProgramBytes);
    if (!read) return {};
    std::vector<char> bytes(read.text.begin(), read.text.end());
    std::uint32_t length = 0;
    // The header is 12 bytes: magic at 0, format at 4, length at 8. The size test comes first so
    // that the copies below stay inside the buffer.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), kMagic, 4) != 0) return {};
    std::memcpy(&length, bytes.data() + 8, 4);
    // A 5000 byte binary makes a 5012 byte file; cut off at 4096 it leaves 4084 bytes after the
    // header, which is not 5000, so it is turned down.
    if (length == 0 || length != bytes.size() - 12) return {};  // cut short (a run that ended while writing)
    return bytes;
}

GLuint ProgramCache::load(const std::string& file) const {
#ifdef __EMSCRIPTEN__
    (void)file;
    return 0;
#else
    const std::vector<char> bytes = read(file);
    if (bytes.empty()) return 0;
    std::uint32_t format = 0, length = 0;
    std::memcpy(&format, bytes.data() + 4, 4);
    std::memcpy(&length, bytes.data() + 8, 4);
    GLuint p = glCreateProgram();
    // The driver reports a binary it does not accept through the link status, just like a failed
    // link, so that is what decides below.
    glProgramBinary(p, format, bytes.data() + 12, static_cast<GLsizei>(length));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    glDeleteProgram(p);
    return 0;
#endif
}

// Written under a name of its own and renamed into place, so that two games starting at once
// never read each other's half-written file.
void ProgramCache::store(GLuint p, const std::string& file) {
#ifdef __EMSCRIPTEN__
    (void)p;
    (void)file;
#else
    GLint length = 0;
    glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> bytes(12 + static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei got = 0;
    glGetProgramBinary(p, length, &got, &format, bytes.data() + 12);
    // Storing is best effort: each early return leaves the program usable, and the next run simply
    // compiles again.
    if (got <= 0) return;
    // The header records the bytes actually received, not the buffer size asked for. The write
    // below uses the same count, which keeps the file size equal to the length field plus 12, as
    // read demands.
    const auto format32 = static_cast<std::uint32_t>(format), length32 = static_cast<std::uint32_t>(got);
    std::memcpy(bytes.data(), kMagic, 4);
    std::memcpy(bytes.data() + 4, &format32, 4);
    std::memcpy(bytes.data() + 8, &length32, 4);
    std::error_code ec;
    // The error is not checked here: without the folder the stream fails to open, and the test
    // after the write catches that.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    const std::string temp = file + "." + std::to_string(getpid());
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(12 + got));
        if (!out) {
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
#endif
}

// ---- meshes ----

MeshCache::~MeshCache() {
    // The instance buffer is not deleted here: it was passed in and belongs to the caller.
    for (auto& [k, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
}

// The reference stays valid while other meshes are added, since unordered_map does not move its
// elements, but not past a collect that erases this entry.
const GpuMesh& MeshCache::get(const std::shared_ptr<const Mesh>& mesh) {
    // A first request creates an entry with vao 0, which forces the upload below.
    GpuMesh& g = meshes_[mesh.get()];
    // A new mesh may reuse a freed one's address: the weak pointer tells them apart.
    if (!g.vao || g.version != mesh->version || g.source.lock() != mesh) {
        g.source = mesh;
        upload(g, *mesh);
    }
    return g;
}

void MeshCache::upload(GpuMesh& g, const Mesh& m) {
    // A re-upload keeps the same GL names and only replaces the buffers' contents.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.version = m.version;
    struct Vertex {
        float p[3], n[3], c[4], uv[2];
    };
    std::vector<Vertex> verts(m.positions.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        // Positions set the vertex count, and shorter arrays are filled with defaults. The uv
        // default is the middle of a face: with 0.5 at every vertex the scene shader's fwidth is
        // 0, the border distance becomes 0.5 / 1e-6 = 500000 pixels, and no outline is drawn.
        Vec3 p = m.positions[i], n = i < m.normals.size() ? m.normals[i] : Vec3::up();
        Color c = i < m.colors.size() ? m.colors[i] : Color::white();
        Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{0.5f, 0.5f};
        verts[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}, {uv.x, uv.y}};
    }
    // The vertex array must be bound first, because it records the index buffer binding and the
    // attribute pointers set below.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4), m.indices.data(),
                 GL_STATIC_DRAW);
    // A Vertex is 12 floats, 48 bytes, so three vertices and three indices count as 3 * 48 + 3 * 4
    // = 156.
    g.bytes = verts.size() * sizeof(Vertex) + m.indices.size() * 4;
    auto attr = [](GLuint loc, GLint n, size_t offset, GLsizei stride) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    const auto vs = static_cast<GLsizei>(sizeof(Vertex));
    // Each pointer captures the buffer bound to GL_ARRAY_BUFFER at the time of the call, so these
    // must precede pointInstances, which binds another one.
    attr(kPosition, 3, offsetof(Vertex, p), vs);
    attr(kNormal, 3, offsetof(Vertex, n), vs);
    attr(kColor, 4, offsetof(Vertex, c), vs);
    attr(kUv, 2, offsetof(Vertex, uv), vs);
    // Per-instance values come from the shared instance buffer, filled once a frame; each batch
    // points these at its own records.
    pointInstances(instances_, 0);
    // Unbinding keeps later index buffer binds from changing this mesh's vertex array.
    glBindVertexArray(0);
}

// Changes whichever vertex array is bound and leaves `buffer` bound to GL_ARRAY_BUFFER.
void pointInstances(GLuint buffer, size_t byteOffset) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto is = static_cast<GLsizei>(sizeof(InstanceData));
    auto attr = [&](GLuint loc, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, is, reinterpret_cast<const void*>(byteOffset + offset));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(loc, 1);
    };
    // A mat4 attribute takes four locations, one per column of 16 bytes: locations 4 to 7 read at
    // offsets 0, 16, 32 and 48 within the model matrix.
    for (GLuint c = 0; c < 4; ++c) attr(kInstanceModel + c, offsetof(InstanceData, model) + c * 16);
    attr(kInstanceColor, offsetof(InstanceData, color));
    attr(kInstanceParams, offsetof(InstanceData, params));
    attr(kInstanceFlash, offsetof(InstanceData, flash));
}

void MeshCache::collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // erase returns the next entry, so the loop must not advance as well.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

size_t MeshCache::bytes() const {
    size_t n = 0;
    for (const auto& [k, g] : meshes_) n += g.bytes;
    return n;
}

// ---- textures ----

size_t TextureCache::bytes() const {
    size_t n = white_ ? 4 : 0;
    for (const auto& [k, e] : textures_)
        n += static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * static_cast<size_t>(e.channels);
    return n;
}

TextureCache::~TextureCache() {
    for (auto& [k, e] : textures_) glDeleteTextures(1, &e.id);
    if (white_) glDeleteTextures(1, &white_);
}

namespace {
#ifdef __EMSCRIPTEN__
constexpr bool kSwizzle = false;  // WebGL 2 has no texture swizzle
#else
constexpr bool kSwizzle = true;
#endif

// Without swizzle a coverage picture is uploaded as white of that alpha, four bytes a pixel.
std::vector<unsigned char> whiteOfCoverage(const Texture& t, int x, int y, int w, int h) {
    // Everything starts at 255, so only alpha is written: coverage 128 becomes 255, 255, 255, 128.
    std::vector<unsigned char> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            out[(static_cast<size_t>(row) * w + col) * 4 + 3] =
                t.pixels[static_cast<size_t>(y + row) * t.width + static_cast<size_t>(x + col)];
    return out;
}
}  // namespace

// Coverage-only pictures live as one red byte a pixel and read back as white of that alpha, so
// the UI shader draws them like any other picture.
void TextureCache::upload(GLuint id, const Texture& t) {
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel row of 5 pixels
    // would be read as 8 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    if (t.channels == 1 && !kSwizzle) {
        const std::vector<unsigned char> rgba = whiteOfCoverage(t, 0, 0, t.width, t.height);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return;
    }
    const bool coverage = t.channels == 1;
    // Coverage reads as (1, 1, 1, red). Four-channel pictures set the identity mapping explicitly,
    // because a texture name can be reused after its channel count changed.
    const GLint swizzle[4] = {coverage ? GL_ONE : GL_RED, coverage ? GL_ONE : GL_GREEN, coverage ? GL_ONE : GL_BLUE,
                              coverage ? GL_RED : GL_ALPHA};
    if (kSwizzle)
        for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, t.width, t.height, 0, coverage ? GL_RED : GL_RGBA,
                 GL_UNSIGNED_BYTE, t.pixels.data());
}

// Replaces pixels inside storage that already exists, so the size and channel count must match the
// last full upload; get checks this.
void TextureCache::uploadRegions(GLuint id, const Texture& t, const std::vector<PixelRegion>& regions) {
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t.channels == 1 && !kSwizzle) {
        for (const PixelRegion& r : regions) {
            const std::vector<unsigned char> rgba = whiteOfCoverage(t, r.x, r.y, r.width, r.height);
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        }
        return;
    }
    // The regions are read straight out of the full picture: row length gives the stride, and the
    // skips move the start to (r.x, r.y).
    glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width);
    for (const PixelRegion& r : regions) {
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, t.channels == 1 ? GL_RED : GL_RGBA,
                        GL_UNSIGNED_BYTE, t.pixels.data());
    }
    // Unpack state is global to the context, and the next upload from a tightly packed buffer
    // would read wrong pixels if these stayed set.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

GLuint TextureCache::get(const std::shared_ptr<const Texture>& t) {
    // A missing or invalid texture draws as plain white and gets no entry.
    if (!t || !t->valid()) return white();
    Entry& e = textures_[t.get()];
    if (!e.id) glGenTextures(1, &e.id);
    const bool sameShape = e.width == t->width && e.height == t->height && e.channels == t->channels;
    // A new entry has an empty weak pointer and so lands here, as does a new texture at a freed
    // one's address.
    if (e.source.lock() != t || !sameShape) {
        upload(e.id, *t);
    } else if (e.version != t->version) {
        // A picture that changed in parts (a glyph atlas taking new glyphs) sends only those.
        if (auto regions = t->changesSince(e.version))
            uploadRegions(e.id, *t, *regions);
        else
            upload(e.id, *t);
    }
    // Recorded only after the upload, since changesSince needs the version the GPU copy had
    // before.
    e.version = t->version;
    e.source = t;
    e.width = t->width;
    e.height = t->height;
    e.channels = t->channels;
    return e.id;
}

GLuint TextureCache::white() {
    if (!white_) {
        glGenTextures(1, &white_);
        upload(white_, Texture("white", 1, 1, {255, 255, 255, 255}));
    }
    return white_;
}

void TextureCache::collect() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng::gl
