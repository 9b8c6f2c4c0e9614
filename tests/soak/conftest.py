import sys
from pathlib import Path

# The shared helpers live in tests/lib (imported as the package "lib").
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
