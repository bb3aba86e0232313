// Every test file gets a fresh in-memory IndexedDB.
import 'fake-indexeddb/auto';

// happy-dom says a driver controls the page; the store would then load its automation hooks as a
// chunk of their own at each first opening, an import nobody awaits that could still be loading
// when a test file ends (and fail the run). Unit tests are not driven pages.
if (typeof navigator !== 'undefined') Object.defineProperty(navigator, 'webdriver', { value: false, configurable: true });
