/*
 * Builds the list that ties each group of data files to the code that makes it. AllDataJobs only
 * stores lambdas; calling one generates its content, encodes it and returns paths paired with
 * bytes. Jpeg and JpegPair cover the repeated cases, and the remaining jobs are written out in
 * place. Each lambda holds its own copies of the paths, so the list stays valid after AllDataJobs
 * returns.
 */
#include "DataSet.h"
#include "FontAtlas.h"
#include "GlobeIcon.h"
#include "ImageWriters.h"
#include "Music.h"
#include "Planets.h"
#include "RockModels.h"
#include "SmallPictures.h"
#include "Sounds.h"

namespace datagen {

namespace {

constexpr int kJpegQuality = 90;

DataJob Jpeg(const std::string& name, const std::string& path, Picture (*make)()) {
    // The path must be captured by value: callers pass temporaries such as dir + "venus.jpg",
    // which are gone long before the job runs.
    return {name, [path, make] {
                return std::vector<DataFile>{{path, EncodeJpeg(make(), kJpegQuality)}};
            }};
}

DataJob JpegPair(const std::string& name, const std::string& colourPath,
                 const std::string& heightPath, ColourAndHeight (*make)()) {
    return {name, [colourPath, heightPath, make] {
                // One call to make supplies both files, so the colours and the relief come from
                // the same run and the work is not done twice.
                ColourAndHeight maps = make();
                return std::vector<DataFile>{{colourPath, EncodeJpeg(maps.colour, kJpegQuality)},
                                             {heightPath, EncodeJpeg(maps.height, kJpegQuality)}};
            }};
}

} // namespace

std::vector<DataJob> AllDataJobs() {
    const std::string dir = "data/Orvanta/";
    std::vector<DataJob> jobs;
    // The Earth's map also makes the program's icon, installed for desktops.
    jobs.push_back({"earth", [dir] {
                        // The icon is drawn from the map in memory, not from the encoded JPEG, so
                        // it carries no compression loss. Its path does not start with dir.
                        ColourAndHeight maps = MakeEarth();
                        return std::vector<DataFile>{
                            {dir + "earth_2.jpg", EncodeJpeg(maps.colour, kJpegQuality)},
                            {dir + "Earthbump.JPG", EncodeJpeg(maps.height, kJpegQuality)},
                            {kIconPath, EncodePng(MakeGlobeIcon(maps.colour, kIconSize))}};
                    }});
    jobs.push_back(JpegPair("mars", dir + "mars.jpg", dir + "marsbump.jpg", MakeMars));
    jobs.push_back(Jpeg("mercury", dir + "mercury.jpg", MakeMercury));
    jobs.push_back(Jpeg("venus", dir + "venus.jpg", MakeVenus));
    jobs.push_back(Jpeg("jupiter", dir + "jupiter.jpg", MakeJupiter));
    jobs.push_back(Jpeg("saturn", dir + "saturn.jpg", MakeSaturn));
    jobs.push_back(Jpeg("uranus", dir + "uranus.jpg", MakeUranus));
    jobs.push_back(Jpeg("neptune", dir + "neptune.jpg", MakeNeptune));
    jobs.push_back(Jpeg("pluto", dir + "pluto.jpg", MakePluto));
    jobs.push_back(Jpeg("moon", dir + "moon_1024.JPG", MakeMoon));
    // The rings are written as TGA because their texture has an alpha channel, which neither JPEG
    // nor the 24-bit BMP of the other textures can hold.
    jobs.push_back({"rings", [dir] {
                        return std::vector<DataFile>{
                            {dir + "saturn-rings.tga", EncodeTga32(MakeRingTexture())}};
                    }});
    jobs.push_back(
        {"sun", [dir] {
             return std::vector<DataFile>{{dir + "sun.bmp", EncodeBmp24(MakeSunTexture())}};
         }});
    jobs.push_back({"particle", [] {
                        return std::vector<DataFile>{
                            {"data/Particle.bmp", EncodeBmp24(MakeParticleTexture())}};
                    }});
    jobs.push_back({"font", [] {
                        Picture atlas = MakeFontAtlas();
                        // Without an atlas the job returns an empty list instead of encoding a
                        // picture that has no pixels.
                        if (atlas.pixels.empty()) {
                            return std::vector<DataFile>{};
                        }
                        return std::vector<DataFile>{{"data/font.bmp", EncodeBmp24(atlas)}};
                    }});
    jobs.push_back({"rocks", [dir] { return MakeRockModels(dir); }});
    // The music and explosion makers return finished file bytes, so no encoder is needed here.
    jobs.push_back({"music", [dir] {
                        return std::vector<DataFile>{{dir + "Ventus.mid", MakeVentusMidi()}};
                    }});
    jobs.push_back({"explosion", [dir] {
                        return std::vector<DataFile>{{dir + "Explode.wav", MakeExplosionWav()}};
                    }});
    return jobs;
}

} // namespace datagen
