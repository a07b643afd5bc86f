#include "scene/DemoScript.h"

#include <cmath>

namespace {

constexpr Vector3 kYAxis{0.0f, 1.0f, 0.0f};

void SetDirection(CameraPose& camera, const Vector3& direction) {
    camera.direction = direction;
    camera.up = kYAxis;
    camera.right = Normalize(Cross(direction, kYAxis));
}

CameraPose OpeningPose() {
    CameraPose pose;
    pose.position = {6.2f, 17.0f, 47.0f};
    pose.direction = {-0.13f, -0.33f, -0.93f};
    pose.up = {-0.045f, 0.94f, -0.33f};
    pose.right = {0.99f, 0.0f, -0.13f};
    return pose;
}

void CircleTheSun(float c, CameraPose& camera) {
    const float degrees = -360.0f * (0.5f - 0.5f * std::cos((c - 5.0f) * 0.1f * kPi));
    const float a = degrees * kDegToRad;
    const CameraPose start = OpeningPose();
    camera.position = TurnAboutY(start.position, a);
    camera.right = TurnAboutY(start.right, a);
    camera.up = TurnAboutY(start.up, a);
    camera.direction = TurnAboutY(start.direction, a);
}

void Tour(float c, const PlanetOrbit (&planets)[kPlanetCount], CameraPose& camera,
          DemoOutputs& outputs) {
    const float quarter = 90.0f * kDegToRad;
    float s = c - 15.0f;
    Vector3 start{52.0f, 0.0f, -6.0f};
    for (int i = kPlanetCount - 1; i >= 0; --i) {
        const Vector3 p = OrbitPosition(kTourTime, planets[i]);
        const float r = 3.0f * planets[i].radius;
        const Vector3 approach = p + r * Normalize(TurnAboutY(p - start, quarter));
        const float legTime = Length(approach - start) / 8.0f;
        if (s < legTime) {
            camera.position = start + 8.0f * s * Normalize(approach - start);
            LookAt(camera, p);
            return;
        }
        s -= legTime;
        start = approach;

        const Vector3 v = Normalize(approach - p);
        if (s < 5.0f) {
            camera.position = p + r * TurnAboutY(v, -72.0f * s * kDegToRad);
            LookAt(camera, p);
            outputs.touredPlanet = true;
            outputs.touredIndex = i;
            return;
        }
        s -= 5.0f;

        if (i == 0) {
            const Vector3 top{0.0f, 0.0f, 50.0f};
            if (s < 4.0f) {
                const float f = s / 4.0f;
                camera.position = (1.0f - f) * start + f * top;
            } else {
                camera.position = top;
            }
            SetDirection(camera, {0.0f, 0.0f, -1.0f});
            return;
        }

        const Vector3 next = OrbitPosition(kTourTime, planets[i - 1]);
        const float nextR = 3.0f * planets[i - 1].radius;
        const Vector3 nextApproach = next + nextR * Normalize(TurnAboutY(start - next, quarter));
        const Vector3 w = Normalize(TurnAboutY(p - nextApproach, -quarter));
        float theta = std::acos(Dot(w, v) / (Length(w) * Length(v)));
        if (!std::isfinite(theta)) {
            theta = 0.0f;
        }
        if (Cross(v, w).y > 0.0f) {
            theta += kPi;
        }
        const float turnTime = 5.0f * theta / (2.0f * kPi);
        if (s < turnTime) {
            const float f = s / turnTime;
            camera.position = p + r * TurnAboutY(v, -f * theta);
            outputs.touredPlanet = true;
            outputs.touredIndex = i;
            const float remaining = (1.0f - f) * theta;
            if (remaining >= quarter) {
                LookAt(camera, p);
            } else {
                const Vector3 towardP = Normalize(p - camera.position);
                const Vector3 towardNext = Normalize(next - camera.position);
                const float k = 1.0f - remaining * (2.0f / kPi);
                SetDirection(camera, Normalize(TurnToward(towardP, towardNext, k)));
            }
            return;
        }
        s -= turnTime;
    }
}

void AsteroidApproach(float c, const PlanetOrbit (&planets)[kPlanetCount], CameraPose& camera,
                      DemoOutputs& outputs) {
    const Vector3 earth = OrbitPosition(kTourTime, planets[kEarthIndex]);
    const float earthRadius = planets[kEarthIndex].radius;
    const Vector3 q0{-0.5f, 0.0f, 50.0f};
    const Vector3 behind{0.0f, 0.0f, 0.5f};
    const float p = (c - 109.0f) * 0.06666667f;
    const Vector3 q = p * earth + (1.0f - p) * q0;

    bool lookAtAsteroid = true;
    if (c >= 130.0f) {
        const float p2 = 0.97f + (c - 130.0f) * 0.2f * 0.025f;
        camera.position = p2 * earth + (1.0f - p2) * q0 + behind;
    } else if (p < 0.1f) {
        camera.position = {0.0f, 0.0f, 50.0f};
        SetDirection(camera, {0.0f, 0.0f, -1.0f});
        lookAtAsteroid = false;
    } else if (p < 0.2f) {
        const float g = (p - 0.1f) * 10.0f;
        camera.position = g * (q + behind) + Vector3{0.0f, 0.0f, (1.0f - g) * 50.0f};
    } else if (p < 0.3f) {
        camera.position = q + behind;
    } else if (p < 0.97f) {
        const float b = (p - 0.3f) * -537.3134f * kDegToRad;
        camera.position = q + Vector3{0.5f * std::sin(b), 0.0f, 0.5f * std::cos(b)};
    } else {
        camera.position = 0.97f * earth + 0.03f * q0 + behind;
    }
    if (lookAtAsteroid) {
        LookAt(camera, q);
    }

    if (Length(q - earth) < earthRadius || c > 124.0f) {
        double t1 = 0.0;
        double t2 = 0.0;
        RaySphere(q0, earth - q0, earth, earthRadius, t1, t2);
        const float nearer = static_cast<float>(t1 < t2 ? t1 : t2);
        outputs.explosionActive = true;
        outputs.explosionPoint = q0 + nearer * (earth - q0);
        outputs.explosionAge = c - 124.0f;
        outputs.asteroidInFlight = false;
    } else {
        outputs.asteroidInFlight = true;
        outputs.asteroidPosition = q;
    }
}

} // namespace

void LookAt(CameraPose& camera, const Vector3& target) {
    SetDirection(camera, Normalize(target - camera.position));
}

DemoEnd RunDemoScript(float c, const PlanetOrbit (&planets)[kPlanetCount], float& time,
                      CameraPose& camera, DemoOutputs& outputs, bool repeatDemo) {
    if (c >= kDemoLength) {
        return repeatDemo ? DemoEnd::Restart : DemoEnd::Quit;
    }
    if (c < 5.0f) {
        time = 4.0f + 0.2128f * c;
        camera = OpeningPose();
        return DemoEnd::Running;
    }
    time = kTourTime;
    if (c < 15.0f) {
        CircleTheSun(c, camera);
    } else if (c < 109.0f) {
        Tour(c, planets, camera, outputs);
    } else {
        AsteroidApproach(c, planets, camera, outputs);
    }
    return DemoEnd::Running;
}
