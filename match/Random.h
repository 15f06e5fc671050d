#pragma once
// The random source of board generation, injectable so that tests can fix the digits.

#include <cstdint>
#include <random>

namespace tarvelo {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Called once before every new board.
    virtual void SeedFromClock() = 0;
    // A uniformly drawn integer in lo..hi, both included; lo <= hi.
    virtual int Uniform(int lo, int hi) = 0;
};

// The game's source: a Mersenne twister reseeded from the clock for every board.
class ClockRandom final : public RandomSource {
public:
    void SeedFromClock() override;
    int Uniform(int lo, int hi) override;

private:
    std::mt19937 engine_;
};

// A replayable source: seeded once from a number and never from the clock, so that every run dealt
// from the same number gets the same boards in the same order.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}
    void SeedFromClock() override {}
    int Uniform(int lo, int hi) override;

private:
    std::mt19937 engine_;
};

} // namespace tarvelo
