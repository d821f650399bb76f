// libcurl's easy interface as a careful caller uses it, the baseline that the HTTP client and the
// road are measured against: one handle kept for its connection, no proxy, a receive buffer of
// 512 KiB (its fastest for large bodies; the default 16 KiB costs a large body far more turns), and
// the body gathered into a string of its own, reserved to the announced length when there is one.
// Blocks the calling thread.
#pragma once

#include <QUrl>

#include <curl/curl.h>

#include <string>

namespace bench_support {

class BareCurl {
  public:
    BareCurl() {
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        (void)initialised;
        handle_ = curl_easy_init();
        curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle_, CURLOPT_PROXY, "");
        curl_easy_setopt(handle_, CURLOPT_BUFFERSIZE, 512L * 1024);
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &BareCurl::write);
        curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
    }
    ~BareCurl() { curl_easy_cleanup(handle_); }
    BareCurl(const BareCurl&) = delete;
    BareCurl& operator=(const BareCurl&) = delete;

    // One GET of `url` to the end of its body; the body.
    std::string get(const QUrl& url) {
        std::string body;
        body_ = &body;
        const QByteArray address = url.toEncoded();
        curl_easy_setopt(handle_, CURLOPT_URL, address.constData());
        curl_easy_perform(handle_);
        body_ = nullptr;
        return body;
    }

  private:
    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto* me = static_cast<BareCurl*>(self);
        if (me->body_->empty()) {
            curl_off_t length = -1;
            curl_easy_getinfo(me->handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length > 0) me->body_->reserve(std::size_t(length));
        }
        me->body_->append(data, size * count);
        return size * count;
    }

    CURL* handle_ = nullptr;
    std::string* body_ = nullptr;
};

}  // namespace bench_support
