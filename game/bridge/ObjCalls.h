#pragma once
// The game's one door to the app's Java side ("com/Quorvane/ObjCalls"). Every operation
// looks its Java method up again and, when there is no VM or no such method (the
// desktop), quietly returns its fallback. Main thread only; the Java side's answers that
// arrive on other threads (exports) are kept in the bridge state and polled here.

class ObjCalls {
public:
    ObjCalls() = delete;

    // Start: products, games-service sign-in, then ADS_Init().
    static void onCreate();
    // Starts both ad clocks now, then initialises the ad networks.
    static void ADS_Init();
    static void GetProducts();
    static void AuthenticateLocalUser();
    static void SleepEnabled(bool enabled);

    static const char* GetPackageName();  // "" until the Java side reports it
    static void OpenURL(const char* url);
    static bool IsConnectionAvailable();  // always true
    static void SendMailTo(const char* first, const char* second);
    static bool isTablet();
    // The texts below stay valid for the process; copy them only to edit them.
    static const char* GetDeviceID();    // never null; the last known id when the call fails
    static bool RequestReview();         // true only when the Java side answers 1

    static void AdsBannerInit(int unused, int position, bool visible);
    static void AdsBannerShutdown();
    static void AdsBannerVisibled(bool visible);  // remembered even without a Java side
    static bool AdsBannerIsVisibled();
    static void MediumAdsInit(int unused);
    static void MediumAdsShutdown();
    static void MediumAdsVisibled(bool visible);

    // Shows a cached interstitial unless one was shown (or the app started) less than
    // minGapSeconds ago.
    static void ADS_ShowInterstitial(int minGapSeconds);
    static bool ADS_HasInterstitialCached();
    static void ADS_ResetInterstitialWaittime();
    static void ADS_CacheReward();
    // False within minGapSeconds of start or of the last ADS_ShowReward.
    static bool ADS_IsRewardReady(int minGapSeconds);
    // 1 = watched, reward due; 2 = ended without reward; anything else (-1 without a
    // Java side) = no result yet.
    static int ADS_GetRewardStatus();
    static void ADS_ShowReward();

    static void Share_ShowReview();
    static void Share_Post(const char* first, const char* second, const char* third);
    // 0 = posting, 1 = succeeded, 2 = failed, 3 = idle; 1 and 2 are reported once.
    static int Share_Status();

    static const char* GetPlayerID();    // null when unknown
    static const char* GetPlayerName();  // null when unknown
    static bool IsGameCenterAvailable();  // always true
    static void CloseGameCenter();
    static void ShowAchievement();
    static void ShowLeaderboard();
    static void ReportScore(int score, const char* leaderboardId);
    static void ReportAchievement(int value, const char* achievementId);
    static void ShowMoreApps();
    static void CheckAppUpdate(bool);  // does nothing

    // Store purchases. Buffers hold 256 bytes for an id, price or title and 1024 for
    // the error text.
    static void ExecPayment(int kind, const char* productId);
    static bool BuyProductIdentifier(const char* productId);  // false: state 3 at once
    static int GetProductsCount();
    static int GetProductIndex(const char* productId);  // -1 when not listed
    static bool GetProduct(int index, char* idOut, int& flagOut);
    static bool GetProductName(const char* productId, char* titleOut, char* priceOut);
    static bool GetProductPrice(const char* productId, char* priceOut);
    // 0 = none yet, 1 = under way, 2 = succeeded, 3 = failed; kept until the next change.
    static int GetPaymentState();
    // Successful payments reported since start; grows by one per success, never reset.
    static unsigned GetPaymentSuccessCount();
    static void GetPaymentLastError(char* errorOut);
};
