#pragma once
// The random source of board generation, injectable so that tests can fix the digits.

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

} // namespace tarvelo
