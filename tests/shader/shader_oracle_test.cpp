// Assembler output against published assembly -> token vectors.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shader/ShaderAssembler.h"
#include "tests/shader/ShaderTokens.h"

namespace {

// Reads assembly texts with their known tokens from a corpus file and checks that the assembler
// reproduces them. LoadVectors() turns the line-based file into records, using Unescape() for the
// quoted texts. The test then assembles each record and compares both token lists as Hex()
// strings, so a mismatch prints readably. Records marked as Direct3D 9 syntax must be refused
// instead.
struct OracleVector {
    std::string id;
    bool dx9Only = false;
    std::string text;
    std::vector<std::uint32_t> tokens;
};

// Drops the first and last character as the quotes without checking them. The six characters
// "a\nb" with their quotes come out as a, a newline and b. An escape other than n, r or t yields
// the escaped character itself.
std::string Unescape(const std::string& quoted) {
    std::string out;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        char ch = quoted[i];
        // The bound keeps a backslash right before the closing quote from consuming that quote.
        if (ch == '\\' && i + 2 < quoted.size()) {
            const char next = quoted[++i];
            ch = next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
        }
        out += ch;
    }
    return out;
}

std::vector<OracleVector> LoadVectors() {
    std::ifstream in(std::string(ORVANTA_CORPUS_DIR) +
                     "/shaders/oracle/wine_d3dassemble_vectors.txt");
    std::vector<OracleVector> vectors;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            OracleVector v;
            v.dx9Only = line.find("[dx9-only]") != std::string::npos;
            // The id runs from column 3 to the next space; without a space, substr takes the rest
            // of the line.
            v.id = line.substr(3, line.find(' ', 3) - 3);
            vectors.push_back(v);
        } else if (line.rfind("text: ", 0) == 0 && !vectors.empty()) {
            // Text and token lines belong to the latest "== " header, so the header must come
            // first.
            vectors.back().text = Unescape(line.substr(6));
        } else if (line.rfind("tokens:", 0) == 0 && !vectors.empty()) {
            std::istringstream words(line.substr(7));
            std::string word;
            while (words >> word) {
                // Base 16 accepts words with or without 0x. A word that is not a number throws and
                // fails the test.
                vectors.back().tokens.push_back(
                    static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
            }
        }
    }
    return vectors;
}

std::string Hex(const std::vector<std::uint32_t>& tokens) {
    std::string out;
    char buffer[16];
    for (std::uint32_t t : tokens) {
        // Eleven characters and the terminator fit the 16-byte buffer.
        std::snprintf(buffer, sizeof buffer, "0x%08x ", t);
        out += buffer;
    }
    return out;
}

TEST(ShaderOracle, EveryVectorAssemblesToItsTokensOrIsDirect3D9Syntax) {
    const std::vector<OracleVector> vectors = LoadVectors();
    // An unopened file gives no vectors, and the loop below would then pass without checking
    // anything.
    ASSERT_GE(vectors.size(), 30u) << "oracle file missing or unreadable";
    for (const OracleVector& v : vectors) {
        SCOPED_TRACE(v.id);
        ShaderProgram program;
        std::string errors;
        AssembleOptions options;
        options.skipValidation = true; // the vectors were made without validation
        const bool ok = AssembleShader(v.text, "vector", program, errors, options);
        if (v.dx9Only) {
            EXPECT_FALSE(ok);
            EXPECT_NE(errors.find("vector(2): error: "), std::string::npos) << errors;
            continue;
        }
        ASSERT_TRUE(ok) << errors;
        EXPECT_EQ(Hex(EncodeShaderTokens(program)), Hex(v.tokens));
    }
}

} // namespace
